#pragma once
// The browser sessions the gateway holds: who they belong to, when they began, whether a
// browser is connected, and the limits on how many there may be. Time is passed in, so the
// rules can be checked without waiting.
//
// A session ends when it has had no browser for the grace period, when its lifetime has
// passed, or when its planner leaves or logs out; until then it counts against the limits. A
// session whose page has sent nothing for the idle time is reported, to be asked to leave the
// way the planner would (so that a row in edit is asked about); it ends when its host has
// left. Why a session ended is remembered for a while, for the login page to say.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gateway/Clock.h"
#include "gateway/SessionCookie.h"

namespace mac::gateway {

struct SessionLimits {
  std::size_t PerPlanner = 2;
  std::size_t Total = 50;
  Duration Grace = std::chrono::seconds(60);   // without a browser before the session ends
  Duration Lifetime = std::chrono::hours(12);  // from login, whatever the activity
  Duration Idle = std::chrono::minutes(30);    // without a message from the page
};

enum class EndReason { Expired, Idle, LoggedOut, Left, Removed };

struct Session {
  SessionId Id;
  std::uint64_t Number = 0;  // names the session in logs and its private directory
  std::string Planner;
  TimePoint Created;
  int Browsers = 0;           // WebSockets open on the session now
  TimePoint LastBrowserGone;  // when Browsers last fell to zero (Created before the first)
  TimePoint LastActivity;     // the page's last message (Created before the first)
  std::optional<EndReason> Leaving;  // asked to leave, for this reason
};

enum class Admission { Admitted, PlannerFull, GatewayFull };

class SessionTable {
public:
  explicit SessionTable(SessionLimits limits) : limits_(limits) {}

  const SessionLimits& Limits() const { return limits_; }

  // Whether `planner` may open one more session now.
  Admission Admit(const std::string& planner) const;
  // Opens a session (after Admit said Admitted) and returns it.
  const Session& Open(const std::string& planner, TimePoint now);

  // The live session with this id; nullopt when unknown, or when it is past its time (it is
  // then left for Due to report).
  const Session* Find(const SessionId& id, TimePoint now) const;
  const Session* FindNumber(std::uint64_t number) const;

  void BrowserConnected(std::uint64_t number);
  void BrowserGone(std::uint64_t number, TimePoint now);
  void Active(std::uint64_t number, TimePoint now);
  void AskedToLeave(std::uint64_t number, EndReason reason);

  // Sessions past their grace period or lifetime, to be ended by the caller with Close.
  std::vector<std::uint64_t> Due(TimePoint now) const;
  // Sessions with a browser idle for the Idle time and not yet asked to leave.
  std::vector<std::uint64_t> Idle(TimePoint now) const;
  // The sessions for which `pred` holds (those of a planner removed from the file, say).
  template <class Pred>
  std::vector<std::uint64_t> Matching(Pred pred) const {
    std::vector<std::uint64_t> out;
    for (const auto& [number, s] : sessions_)
      if (pred(s)) out.push_back(number);
    return out;
  }
  // The earliest moment at which Due or Idle may report something new; nullopt without sessions.
  std::optional<TimePoint> NextDue() const;

  void Close(std::uint64_t number, EndReason reason);
  // Why the session of this id ended, while it is remembered.
  std::optional<EndReason> EndedWhy(const SessionId& id) const;
  std::size_t Count() const { return sessions_.size(); }
  std::size_t CountOf(const std::string& planner) const;

private:
  bool PastTime(const Session& s, TimePoint now) const;
  TimePoint EndsAt(const Session& s) const;
  std::optional<TimePoint> IdleAt(const Session& s) const;

  SessionLimits limits_;
  std::uint64_t lastNumber_ = 0;
  std::map<std::uint64_t, Session> sessions_;
  std::map<SessionId, std::uint64_t> byId_;
  std::map<SessionId, EndReason> ended_;
  std::deque<SessionId> endedOrder_;  // oldest first, to forget past a bound
};

}  // namespace mac::gateway
