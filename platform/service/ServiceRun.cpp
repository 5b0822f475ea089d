/*
 * Carries a server from start to stop on the calling thread, which waits in sigwait between the
 * two.
 */
#include "platform/service/ServiceRun.h"

#include <pthread.h>
#include <signal.h>

#include <cstring>

#include "platform/service/ServiceNotify.h"

namespace mac::service {

int RunService(const LogWriter& log, const ServiceSteps& steps) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // The mask is never lifted here, so a second SIGTERM during Drain or Stop stays pending and does
  // not cut them short.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  steps.Start();
  NotifyServiceManager("READY=1");
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
  }
  NotifyServiceManager("STOPPING=1");
  log.Event("stopping", {{"signal", sigabbrev_np(received)}});
  if (steps.Drain) steps.Drain();
  steps.Stop();
  log.Event("stopped");
  return 0;
}

}  // namespace mac::service
