#include "gateway/LoginThrottle.h"

#include <algorithm>

namespace mac::gateway {

Duration LoginThrottle::WaitBefore(std::string_view name, TimePoint now) const {
  const auto it = entries_.find(name);
  if (it == entries_.end() || it->second.BlockedUntil <= now) return Duration::zero();
  return it->second.BlockedUntil - now;
}

void LoginThrottle::Failed(std::string_view name, TimePoint now) {
  Forget(now);
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(std::string(name), Entry{}).first;
  Entry& entry = it->second;
  Duration delay = options_.FirstDelay;
  for (int i = 0; i < entry.Failures && delay < options_.MaxDelay; ++i) delay *= 2;
  entry.Failures += 1;
  entry.BlockedUntil = now + std::min(delay, options_.MaxDelay);
}

void LoginThrottle::Succeeded(std::string_view name) {
  if (const auto it = entries_.find(name); it != entries_.end()) entries_.erase(it);
}

// A name whose wait ended a MaxDelay ago starts afresh; past MaxTracked names the one whose
// wait ends first makes room, so a flood of made-up names cannot grow the table.
void LoginThrottle::Forget(TimePoint now) {
  std::erase_if(entries_, [&](const auto& e) { return e.second.BlockedUntil + options_.MaxDelay <= now; });
  while (entries_.size() >= options_.MaxTracked && !entries_.empty()) {
    const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
      return a.second.BlockedUntil < b.second.BlockedUntil;
    });
    entries_.erase(oldest);
  }
}

}  // namespace mac::gateway
