#pragma once
// What the gateway counts for /metrics: logins by outcome, the attempts its throttle refused
// by cause, and the sessions' processes ended by cause, beside the sessions open at the moment
// it is read. No planner is named: the labels are the outcomes and causes below only. Kept on
// the gateway's thread, as the rest of its state.
#include <array>
#include <cstdint>
#include <string>

#include "gateway/HttpTypes.h"
#include "gateway/LoginThrottle.h"
#include "gateway/SessionTable.h"
#include "platform/metrics/MetricsAccess.h"

namespace mac::gateway {

enum class LoginOutcome {
  Accepted,     // a session was opened
  Refused,      // unknown planner, wrong password, or a name no planner can have
  Disabled,     // the planner is disabled
  PlannerFull,  // the planner's sessions are all open
  GatewayFull,  // every session of the gateway is in use
  ForeignPage,  // posted from another site's page
  WithoutForm,  // without the token of a login form this gateway gave the browser
  Count_
};

// Why a session's process ended.
enum class ProcessEnd {
  Expired,       // its session's lifetime or grace period passed
  Idle,          // nothing from the page for the idle time
  LoggedOut,     // the planner logged out
  Left,          // the planner left by the page's own Sair
  Removed,       // the planner was removed or disabled
  Shutdown,      // the gateway stopped
  Failed,        // it ended by itself, not by its leave path (a crash, its memory bound)
  TooManyTasks,  // past its bound of processes and threads
  NotReady,      // not ready within the start timeout
  Count_
};

ProcessEnd ProcessEndOf(EndReason reason);

class GatewayMetrics {
public:
  // Who may read them: `token` is the one metrics_access = token asks for.
  GatewayMetrics(metrics::MetricsAccess access, std::string token)
      : access_(access), token_(std::move(token)) {}

  void Login(LoginOutcome outcome) { ++logins_[static_cast<std::size_t>(outcome)]; }
  // A login the throttle refused (Wait or Busy).
  void Throttled(LoginThrottle::Verdict verdict);
  void ProcessEnded(ProcessEnd cause) { ++ended_[static_cast<std::size_t>(cause)]; }

  // The answer to GET /metrics from the connection's own peer address.
  Response Answer(const Request& request, std::string_view connectionPeer, std::size_t sessionsOpen) const;

private:
  std::string Text(std::size_t sessionsOpen) const;

  metrics::MetricsAccess access_;
  std::string token_;
  std::array<std::uint64_t, static_cast<std::size_t>(LoginOutcome::Count_)> logins_{};
  std::uint64_t waits_ = 0;
  std::uint64_t busy_ = 0;
  std::array<std::uint64_t, static_cast<std::size_t>(ProcessEnd::Count_)> ended_{};
};

}  // namespace mac::gateway
