// Unit Cli_Mac03000's globals and its creation function: one MAC03000 at a time.
#include "checklist/Cli_Mac03000.h"

#include "platform/ui/Forms.h"

namespace mac {

TfrmManCheckListAb* frmManCheckListAb = nullptr;

namespace Cli_Mac03000 {
// Unit initialisation: the flag is false from the moment the host loads the module.
bool boStCriado = false;
}  // namespace Cli_Mac03000

namespace {
// The hourglass while the screen is made and shown; the default cursor again afterwards,
// also when the making fails, so that a failure does not leave the host busy-looking.
class HourGlass {
public:
  HourGlass() { Screen().SetCursor(crHourGlass); }
  ~HourGlass() { Screen().SetCursor(crDefault); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};
}  // namespace

void CriaManCeckListAb() {
  HourGlass busy;
  if (!Cli_Mac03000::boStCriado) {
    Application().CreateForm(frmManCheckListAb);
    Cli_Mac03000::boStCriado = true;
  }
  frmManCheckListAb->Show();
  frmManCheckListAb->SetWindowState(wsNormal);
}

}  // namespace mac
