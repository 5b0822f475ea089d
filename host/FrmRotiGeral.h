#pragma once
// The base of the host's small routine dialogs: the screen code, a group box for the
// screen's own data, and a side panel with a help area and the buttons (confirm, close).
//
// A dialog derives from it, makes its components in its constructor and overrides
// FormCreate / FormClose, calling the base's first; sbtConfirma's OnClick is the dialog's.
#include "host/ButtonFlat.h"
#include "host/Messages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace mac {

class TfrmRotiGeral : public TForm {
public:
  explicit TfrmRotiGeral(TComponent* owner);

  TLabel* lblCodTela;
  TGroupBox* grbDadosRel;
  TPanel* panMenu;
  TPanel* panHelp;
  TPanel* panBotoes;
  TButtonFlat* sbtConfirma;
  TButtonFlat* sbtFechar;  // closes the dialog
  TMessages* msgPadrao;

  virtual void FormCreate(TObject* Sender);
  // The close action is caFree: a closed dialog is destroyed. A row left in edit or insert
  // is cancelled, so closing without confirming keeps nothing that was typed.
  virtual void FormClose(TObject* Sender, TCloseAction& Action);

private:
  TButtonFlat* AddButton(const char* name, const char* caption, const char* hint, int top);
};

}  // namespace mac
