#include "gateway/LoginThrottle.h"

#include <algorithm>

namespace mac::gateway {

Duration LoginThrottle::Remaining(const Table& table, std::string_view key, TimePoint now) {
  const auto it = table.find(key);
  if (it == table.end() || it->second.BlockedUntil <= now) return Duration::zero();
  return it->second.BlockedUntil - now;
}

std::string LoginThrottle::PairKey(const LoginAttempt& attempt) {
  // Names hold no blank (CheckedPlannerName), so the pair cannot be read two ways.
  return attempt.Name + ' ' + attempt.Address;
}

LoginThrottle::Decision LoginThrottle::Begin(const LoginAttempt& attempt, TimePoint now) {
  const Duration wait = std::max(Remaining(pairs_, PairKey(attempt), now), Remaining(addresses_, attempt.Address, now));
  if (wait > Duration::zero()) return {Verdict::Wait, wait};
  // The check under way decides what this one would have learnt; it comes again after it.
  if (checking_.contains(attempt.Name)) return {Verdict::Wait, options_.FirstDelay};
  const bool clean = !addresses_.contains(attempt.Address);
  const std::size_t underWay = clean ? cleanChecks_ : checking_.size() - cleanChecks_;
  if (underWay >= options_.MaxChecks) {
    // An address refused for want of a check counts as one with something on record: else a
    // flood from addresses that never got a check would keep the clean addresses' share.
    if (clean) {
      Forget(addresses_, now);
      Entry& entry = addresses_[attempt.Address];
      entry.LastFailure = now;
    }
    return {Verdict::Busy, {}};
  }
  checking_.emplace(attempt.Name, clean);
  cleanChecks_ += clean ? 1 : 0;
  return {Verdict::Check, {}, clean};
}

void LoginThrottle::EndCheck(std::string_view name) {
  const auto it = checking_.find(name);
  if (it == checking_.end()) return;
  cleanChecks_ -= it->second ? 1 : 0;
  checking_.erase(it);
}

void LoginThrottle::Failed(const LoginAttempt& attempt, TimePoint now) {
  EndCheck(attempt.Name);
  Record(pairs_, PairKey(attempt), 0, now);
  Record(addresses_, attempt.Address, options_.AddressAllowance, now);
}

void LoginThrottle::Succeeded(const LoginAttempt& attempt) {
  EndCheck(attempt.Name);
  if (const auto it = pairs_.find(PairKey(attempt)); it != pairs_.end()) pairs_.erase(it);
}

// The first `allowance` failures cost no wait; each one after doubles it.
void LoginThrottle::Record(Table& table, const std::string& key, int allowance, TimePoint now) {
  Forget(table, now);
  auto it = table.find(key);
  if (it == table.end()) it = table.emplace(key, Entry{}).first;
  Entry& entry = it->second;
  entry.Failures += 1;
  entry.LastFailure = now;
  if (entry.Failures <= allowance) return;
  Duration delay = options_.FirstDelay;
  for (int i = allowance + 1; i < entry.Failures && delay < options_.MaxDelay; ++i) delay *= 2;
  entry.BlockedUntil = now + std::min(delay, options_.MaxDelay);
}

// An entry whose wait ended a MaxDelay ago starts afresh; past MaxTracked entries the one whose
// wait ends first makes room, so a flood of made-up names or addresses cannot grow the table.
void LoginThrottle::Forget(Table& table, TimePoint now) const {
  std::erase_if(table, [&](const auto& e) {
    return std::max(e.second.LastFailure, e.second.BlockedUntil) + options_.MaxDelay <= now;
  });
  while (table.size() >= options_.MaxTracked && !table.empty()) {
    const auto oldest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
      return a.second.BlockedUntil < b.second.BlockedUntil;
    });
    table.erase(oldest);
  }
}

}  // namespace mac::gateway
