// MAC03000's lifecycle: creation in its fixed order, the connection, and closing.
#include "checklist/Cli_Mac03000.h"

#include "host/Harvesk.h"
#include "host/MensErro.h"
#include "platform/core/Exceptions.h"

namespace mac {

void TfrmManCheckListAb::FormCreate(TObject* Sender) {
  TfrmPadraoGrid::FormCreate(Sender);
  // A failing connection ends the creation here: the screen opens without masks, pick list
  // and branch preset, and the host reports the error.
  netManCHeckListAb->SetConnected(true);

  cdsServicoCDARVPROD->SetEditMask(DBPict(0));
  cdsSubGrupoCDARVPROD->SetEditMask(DBPict(0));
  PreenchePickListTipo();

  // The code goes first: writing it runs the clearing cascade, which empties the name.
  medFilial->SetText(FiliProc());
  edtFilial->SetText(NomeFiliProc());
  medFilial->SetEnabled(!ModuFili());
  lblFilial->SetEnabled(!ModuFili());
  btpFilial->SetEnabled(!ModuFili());
  // A branch fixed by the host leaves the date as the first field the user can fill.
  if (ModuFili()) SetActiveControl(depData);
}

void TfrmManCheckListAb::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPadraoGrid::FormClose(Sender, Action);
  netManCHeckListAb->SetConnected(false);
  Cli_Mac03000::boStCriado = false;
}

void TfrmManCheckListAb::netManCHeckListAbBeforeConnect(TObject*) {
  netManCHeckListAb->SetPort(WebPort());
  netManCHeckListAb->SetHost(WebURL());
}

void TfrmManCheckListAb::Recusa(TWinControl* control, const char* key) {
  if (control == medFilial && !medFilial->CanFocus()) control = depData;
  if (control->CanFocus()) control->SetFocus();
  MensErro(msgPadrao->Msg(key), true);
  Abort();  // MensErro with abort never returns; this keeps the promise of [[noreturn]]
}

}  // namespace mac
