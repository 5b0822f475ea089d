#include "host/BusyIndicator.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace mac {

namespace {
// Indicators shown and not yet hidden; a hide without a show has nothing to hide.
int& ShownCount() {
  static int shown = 0;
  return shown;
}
}  // namespace

void ActiveShowAvi(TForm* /*mainWindow: the service shows it over the main window*/, int kind) {
  Dialogs().BusyOn(kind);
  ++ShownCount();
}

void DeactiveShowAvi() {
  if (ShownCount() == 0) return;
  --ShownCount();
  Dialogs().BusyOff();
}

BusyGuard::BusyGuard(int kind) { ActiveShowAvi(Application().MainForm(), kind); }

void BusyGuard::Hide() {
  if (!shown_) return;
  shown_ = false;
  DeactiveShowAvi();
}

}  // namespace mac
