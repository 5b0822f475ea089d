#pragma once
// Durations counted into fixed buckets, for a histogram on /metrics. Observing is a few relaxed
// atomic additions: no lock and no allocation on the path of what is timed.
#include <array>
#include <atomic>
#include <cstdint>

namespace mac::metrics {

class SecondsHistogram {
public:
  // Upper bounds of the buckets, in seconds: a millisecond to half a minute.
  static constexpr std::array<double, 14> kBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                     0.25,  0.5,    1,     2.5,  5,     10,   30};

  void Observe(double seconds) noexcept;

  struct Counts {
    // Cumulative[b]: the observations of at most kBounds[b] seconds; the last one counts them all.
    std::array<std::uint64_t, kBounds.size() + 1> Cumulative{};
    double Seconds = 0;  // their sum
  };
  // Read once, so that the buckets and the count of one answer agree.
  Counts Read() const noexcept;

private:
  std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> buckets_{};  // the last: past every bound
  std::atomic<std::uint64_t> microseconds_{0};
};

}  // namespace mac::metrics
