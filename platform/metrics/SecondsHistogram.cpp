/*
 * An observation adds to a single bucket, and Read does the summing that makes the counts
 * cumulative.
 */
#include "platform/metrics/SecondsHistogram.h"

namespace mac::metrics {

void SecondsHistogram::Observe(double seconds) noexcept {
  // A value equal to a bound belongs to it: 0.005 goes to index 2, and 31 passes every bound to
  // index 14.
  std::size_t bucket = 0;
  while (bucket < kBounds.size() && seconds > kBounds[bucket]) ++bucket;
  buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
  microseconds_.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

SecondsHistogram::Counts SecondsHistogram::Read() const noexcept {
  Counts counts;
  std::uint64_t cumulative = 0;
  for (std::size_t b = 0; b < buckets_.size(); ++b) {
    cumulative += buckets_[b].load(std::memory_order_relaxed);
    counts.Cumulative[b] = cumulative;
  }
  counts.Seconds = static_cast<double>(microseconds_.load(std::memory_order_relaxed)) / 1e6;
  return counts;
}

}  // namespace mac::metrics
