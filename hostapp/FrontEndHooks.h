#pragma once
// A front end's hooks into the application: its dialog service and its event source, set for
// the scope's life and reset however it ends (also when the run throws), so that nothing is
// left pointing at a front end that is gone.
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp {

class FrontEndHooks {
public:
  FrontEndHooks(TDialogService& dialogs, TEventSource& source) {
    SetDialogService(&dialogs);
    Application().SetEventSource(&source);
  }
  ~FrontEndHooks() {
    Application().SetEventSource(nullptr);
    SetDialogService(nullptr);
  }
  FrontEndHooks(const FrontEndHooks&) = delete;
  FrontEndHooks& operator=(const FrontEndHooks&) = delete;
};

}  // namespace mac::hostapp
