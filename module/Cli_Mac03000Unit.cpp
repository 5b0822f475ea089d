// Unit Cli_Mac03000's globals and its creation function: one MAC03000 at a time.
#include "checklist/Cli_Mac03000.h"

#include "host/HourGlass.h"
#include "planner_tools/PlannerMenu.h"
#include "platform/ui/Forms.h"

namespace mac {

TfrmManCheckListAb* frmManCheckListAb = nullptr;

namespace Cli_Mac03000 {
// Unit initialisation: the flag is false from the moment the host loads the module.
bool boStCriado = false;
}  // namespace Cli_Mac03000

void CriaManCeckListAb() {
  HourGlass busy;
  if (!Cli_Mac03000::boStCriado) {
    Application().CreateForm(frmManCheckListAb);
    Cli_Mac03000::boStCriado = true;
    AcrescentaFerramentas(*frmManCheckListAb);
  }
  frmManCheckListAb->Show();
  frmManCheckListAb->SetWindowState(wsNormal);
}

}  // namespace mac
