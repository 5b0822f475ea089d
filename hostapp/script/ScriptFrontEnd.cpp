#include "hostapp/script/ScriptFrontEnd.h"

#include "hostapp/FrontEndHooks.h"
#include "hostapp/HostSession.h"
#include "hostapp/script/ScriptDriver.h"

namespace mac::hostapp::script {

int ScriptFrontEnd::Run(HostSession& session) {
  THeadlessDialogs dialogs;
  ScriptDriver driver(std::move(steps_), dialogs, out_, [&session] { session.OpenModule(); });
  FrontEndHooks hooks(dialogs, driver);
  Application().Run();
  driver.ReportStepsNotRun();
  // What the screens show while they close belongs to the transcript too.
  session.Leave();
  return driver.Failures() > 0 ? 1 : 0;
}

}  // namespace mac::hostapp::script
