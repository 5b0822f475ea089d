// A module the loader accepts: its IniProc counts its calls and opens one screen (shown again
// by later calls), whose close is counted, so that tests see the host close what is open.
#include "platform/ui/Forms.h"

extern "C" {
__attribute__((visibility("default"))) int IniProcCalls = 0;
__attribute__((visibility("default"))) int ScreensClosed = 0;
}

namespace {

class TTestScreen : public mac::TForm {
public:
  explicit TTestScreen(mac::TComponent* owner) : TForm(owner) {
    SetName("frmTela");
    SetFormStyle(mac::fsMDIChild);
    OnClose = [](mac::TObject*, mac::TCloseAction& action) {
      ++ScreensClosed;
      action = mac::caFree;
    };
  }
};

TTestScreen* screen = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) void IniProc() {
  ++IniProcCalls;
  bool open = false;
  for (mac::TForm* f : mac::Application().Forms()) open = open || f == screen;
  if (!open) mac::Application().CreateForm(screen);
  screen->Show();
}
