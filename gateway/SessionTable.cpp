/*
 * Keeps the sessions by number, with a second index from the secret id to the number and a bounded
 * memory of why past ones ended. A caller asks Admit, then calls Open, and reports browsers and
 * messages as they come. Nothing ends by itself: the caller waits until NextDue, collects Due and
 * Idle, and calls Close. There is no locking here.
 */
#include "gateway/SessionTable.h"

#include <algorithm>

namespace mac::gateway {

// Sessions past their time count until they are closed. When both limits are reached, the
// planner's own is the one reported.
Admission SessionTable::Admit(const std::string& planner) const {
  if (CountOf(planner) >= limits_.PerPlanner) return Admission::PlannerFull;
  if (sessions_.size() >= limits_.Total) return Admission::GatewayFull;
  return Admission::Admitted;
}

const Session& SessionTable::Open(const std::string& planner, TimePoint now) {
  Session s;
  s.Id = NewSessionId();
  s.Number = ++lastNumber_;
  s.Planner = planner;
  s.Created = now;
  // Starts the grace period at once, so a session that no browser ever connects to ends after 60
  // seconds by default.
  s.LastBrowserGone = now;
  s.LastActivity = now;
  // Must precede the move below, which empties s.Id.
  byId_[s.Id] = s.Number;
  return sessions_.emplace(s.Number, std::move(s)).first->second;
}

const Session* SessionTable::Find(const SessionId& id, TimePoint now) const {
  const auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  // at() finds it because Open and Close change both maps together.
  const Session& s = sessions_.at(it->second);
  return PastTime(s, now) ? nullptr : &s;
}

const Session* SessionTable::FindNumber(std::uint64_t number) const {
  const auto it = sessions_.find(number);
  return it == sessions_.end() ? nullptr : &it->second;
}

void SessionTable::BrowserConnected(std::uint64_t number) {
  if (auto it = sessions_.find(number); it != sessions_.end()) it->second.Browsers += 1;
}

void SessionTable::BrowserGone(std::uint64_t number, TimePoint now) {
  auto it = sessions_.find(number);
  // A surplus call must not take the count below zero, since EndsAt and IdleAt rely on it.
  if (it == sessions_.end() || it->second.Browsers == 0) return;
  if (--it->second.Browsers == 0) it->second.LastBrowserGone = now;
}

void SessionTable::Active(std::uint64_t number, TimePoint now) {
  if (auto it = sessions_.find(number); it != sessions_.end()) it->second.LastActivity = now;
}

// Only marks the session: Idle stops reporting it, but it stays open and counted until Close.
void SessionTable::AskedToLeave(std::uint64_t number, EndReason reason) {
  if (auto it = sessions_.find(number); it != sessions_.end()) it->second.Leaving = reason;
}

// Without a browser the grace period ends the session; idleness counts with one only.
std::optional<TimePoint> SessionTable::IdleAt(const Session& s) const {
  if (s.Browsers == 0 || s.Leaving) return std::nullopt;
  return s.LastActivity + limits_.Idle;
}

std::vector<std::uint64_t> SessionTable::Idle(TimePoint now) const {
  return Matching([&](const Session& s) {
    const auto at = IdleAt(s);
    // Sessions past their time are left to Due, so none is in both lists at the same moment.
    return at && *at <= now && !PastTime(s, now);
  });
}

TimePoint SessionTable::EndsAt(const Session& s) const {
  const TimePoint lifetimeEnd = s.Created + limits_.Lifetime;
  // With a lifetime of 12 h and a grace of 60 s, a browser gone at 11:59:30 leaves the end at
  // 12:00:00, not 12:00:30.
  return s.Browsers > 0 ? lifetimeEnd : std::min(lifetimeEnd, s.LastBrowserGone + limits_.Grace);
}

// The end itself counts as past, so a timer set to NextDue finds the session due when it fires.
bool SessionTable::PastTime(const Session& s, TimePoint now) const { return EndsAt(s) <= now; }

std::vector<std::uint64_t> SessionTable::Due(TimePoint now) const {
  return Matching([&](const Session& s) { return PastTime(s, now); });
}

std::optional<TimePoint> SessionTable::NextDue() const {
  std::optional<TimePoint> next;
  for (const auto& [number, s] : sessions_) {
    const TimePoint at = std::min(EndsAt(s), IdleAt(s).value_or(TimePoint::max()));
    if (!next || at < *next) next = at;
  }
  return next;
}

void SessionTable::Close(std::uint64_t number, EndReason reason) {
  const auto it = sessions_.find(number);
  if (it == sessions_.end()) return;
  byId_.erase(it->second.Id);
  // As many as the sessions there may be at once, four times over: enough for every planner
  // who comes back to read why.
  while (endedOrder_.size() >= 4 * limits_.Total) {
    ended_.erase(endedOrder_.front());
    endedOrder_.pop_front();
  }
  // The id is copied before the erase below destroys it. With a total of 50 the loop above leaves
  // at most 199 reasons, and this one makes 200.
  ended_[it->second.Id] = reason;
  endedOrder_.push_back(it->second.Id);
  sessions_.erase(it);
}

std::optional<EndReason> SessionTable::EndedWhy(const SessionId& id) const {
  const auto it = ended_.find(id);
  if (it == ended_.end()) return std::nullopt;
  return it->second;
}

std::size_t SessionTable::CountOf(const std::string& planner) const {
  return static_cast<std::size_t>(
      std::count_if(sessions_.begin(), sessions_.end(), [&](const auto& e) { return e.second.Planner == planner; }));
}

}  // namespace mac::gateway
