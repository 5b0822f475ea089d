#pragma once
// The life of a long-running server, the same for every one of them:
//   start     binds and serves on threads of its own (throws when it cannot)
//   READY=1   to the service manager, once it serves
//   SIGINT or SIGTERM
//   STOPPING=1, then drain (it says it is going, still serving), then stop
// with a log line at each step.
#include <functional>

#include "platform/service/LogWriter.h"

namespace mac::service {

struct ServiceSteps {
  std::function<void()> Start;
  std::function<void()> Drain;  // may be empty
  std::function<void()> Stop;   // returns once what was under way has ended
};

// Blocks SIGINT and SIGTERM before Start, so that every thread the service starts leaves
// them to this one; returns 0 once Stop has returned. Start's exception goes to the caller.
int RunService(const LogWriter& log, const ServiceSteps& steps);

}  // namespace mac::service
