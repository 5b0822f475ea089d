#pragma once
// Small forms the script driver is tested on: one with an edit of each kind, buttons that
// ask, fail, show the busy indicator, offer a pick list or open a modal dialog, pages, a
// menu, and a grid with a navigator over a client data set.
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::testing {

// A modal dialog with its own edtA (so that names resolve in the active form first).
class TDialogForm : public TForm {
public:
  explicit TDialogForm(TComponent* owner);
  TEdit* edtA;
  TButton* btnOk;
};

class TTestForm : public TForm {
public:
  explicit TTestForm(TComponent* owner);

  TEdit* edtA;  // refuses to be left holding "bad"
  TEdit* edtB;  // where the buttons write what happened
  TComboBox* cbbTipo;
  TButton* btnAsk;
  TButton* btnRaise;
  TButton* btnBusy;
  TButton* btnLookup;
  TButton* btnModal;
  TButton* btnOff;  // disabled
  TPageControl* pgcPaginas;
  TTabSheet* tshUm;
  TTabSheet* tshDois;
  TMainMenu* mnuTeste;
  TMenuItem* mniMarca;  // checked; a click toggles it
  TClientDataSet* cdsItens;
  TStringField* cdsItensCODE;
  TFloatField* cdsItensQTY;
  TDataSource* dtsItens;
  TDBGrid* dbgItens;  // CODE has a pick list, QTY an ellipsis; B's QTY is painted blank
  TDBNavigator* dbnItens;
};

}  // namespace mac::hostapp::testing
