/*
 * Builds the two forms that serve as a stage for driver tests. TTestForm holds one example of many
 * kinds of control, a small dataset shown in a grid, and handlers that each trigger one effect,
 * such as a message, an exception, a busy period, a pick list or a modal dialog. Several handlers
 * write their outcome into edtB, where it can be read back as text. TDialogForm is the dialog that
 * btnModal opens.
 */
#include "DriverTestForms.h"

#include <memory>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace mac::hostapp::testing {
namespace {

// The owner frees the control, so callers keep plain pointers. Height is 21 and callers step by
// 24, which leaves 3 pixels between neighbours.
template <typename T>
T* Place(TWinControl* parent, TComponent* owner, const char* name, int top) {
  T* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(8, top, 120, 21);
  return c;
}

}  // namespace

TDialogForm::TDialogForm(TComponent* owner) : TForm(owner) {
  SetName("frmDialogo");
  SetBounds(100, 100, 300, 120);
  // The same name exists on TTestForm; this is possible because names have to be unique only
  // within one owner.
  edtA = Place<TEdit>(this, this, "edtA", 8);
  edtA->SetTabStop(true);
  btnOk = Place<TButton>(this, this, "btnOk", 40);
  btnOk->SetModalResult(mrOk);
  // caFree makes the form free itself once closed, so whoever shows it must not use the pointer
  // afterwards.
  OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
}

TTestForm::TTestForm(TComponent* owner) : TForm(owner) {
  SetName("frmTeste");
  SetBounds(0, 0, 600, 500);
  edtA = Place<TEdit>(this, this, "edtA", 8);
  edtB = Place<TEdit>(this, this, "edtB", 32);
  cbbTipo = Place<TComboBox>(this, this, "cbbTipo", 56);
  // The casts give the braced list a single element type; without them the edits and the combo box
  // have no common type to deduce.
  for (TWinControl* c :
       {static_cast<TWinControl*>(edtA), static_cast<TWinControl*>(edtB), static_cast<TWinControl*>(cbbTipo)})
    c->SetTabStop(true);
  cbbTipo->SetStyle(csDropDownList);
  cbbTipo->Items().Assign({"Fixo", "Variável"});
  btnAsk = Place<TButton>(this, this, "btnAsk", 80);
  btnRaise = Place<TButton>(this, this, "btnRaise", 104);
  btnBusy = Place<TButton>(this, this, "btnBusy", 128);
  btnLookup = Place<TButton>(this, this, "btnLookup", 152);
  btnModal = Place<TButton>(this, this, "btnModal", 176);
  btnOff = Place<TButton>(this, this, "btnOff", 200);
  btnOff->SetEnabled(false);

  pgcPaginas = Place<TPageControl>(this, this, "pgcPaginas", 224);
  tshUm = new TTabSheet(this);
  tshUm->SetName("tshUm");
  tshUm->SetPageControl(pgcPaginas);
  tshDois = new TTabSheet(this);
  tshDois->SetName("tshDois");
  tshDois->SetPageControl(pgcPaginas);
  pgcPaginas->SetActivePage(tshUm);

  mnuTeste = new TMainMenu(this);
  mnuTeste->SetName("mnuTeste");
  SetMenu(mnuTeste);
  mniMarca = new TMenuItem(this);
  mniMarca->SetName("mniMarca");
  mniMarca->SetCaption("&Marca");
  mniMarca->SetChecked(true);
  mnuTeste->Items().Add(mniMarca);
  // The item starts checked, so the first click clears the mark and the second sets it again.
  mniMarca->OnClick = [this](TObject*) { mniMarca->SetChecked(!mniMarca->Checked()); };

  cdsItens = new TClientDataSet(this);
  cdsItens->SetName("cdsItens");
  cdsItensCODE = new TStringField(this);
  cdsItensCODE->SetName("cdsItensCODE");
  cdsItensCODE->SetFieldName("CODE");
  cdsItensCODE->SetSize(4);
  cdsItensCODE->SetDataSet(cdsItens);
  cdsItensQTY = new TFloatField(this);
  cdsItensQTY->SetName("cdsItensQTY");
  cdsItensQTY->SetFieldName("QTY");
  cdsItensQTY->SetDataSet(cdsItens);
  dtsItens = new TDataSource(this);
  dtsItens->SetName("dtsItens");
  dtsItens->SetDataSet(cdsItens);

  dbgItens = new TDBGrid(this);
  dbgItens->SetName("dbgItens");
  dbgItens->SetParent(this);
  dbgItens->SetBounds(8, 260, 400, 150);
  dbgItens->SetTabStop(true);
  dbgItens->SetDataSource(dtsItens);
  TColumn* code = dbgItens->Columns().Add();
  code->SetFieldName("CODE");
  code->PickList().Assign({"A", "B", "C", "D"});
  TColumn* qty = dbgItens->Columns().Add();
  qty->SetFieldName("QTY");
  qty->SetButtonStyle(cbsEllipsis);
  dbnItens = Place<TDBNavigator>(this, this, "dbnItens", 420);
  dbnItens->SetDataSource(dtsItens);

  // Loaded after the fields, data source and grid are connected. The packet's names, types and
  // size match the fields declared above: CODE is a string of 4, QTY a float.
  cdsItens->SetData(DataPacket{{{"CODE", FieldType::String, 4}, {"QTY", FieldType::Float, 0}},
                               {{"A", 1.5}, {"B", 2.0}, {"C", 10.0}}});

  // Leaving the edit with "bad" reports the error and takes the focus back before Abort, since
  // Abort throws and nothing after it would run.
  edtA->OnExit = [this](TObject*) {
    if (edtA->Text() != "bad") return;
    MessageDlg("Valor inválido", mtError, {mbOK});
    edtA->SetFocus();
    Abort();
  };
  btnAsk->OnClick = [this](TObject*) {
    // Any answer but mrYes, including a dismissed dialog, counts as "não".
    edtB->SetText(MessageDlg("Confirma?", mtConfirmation, mbYesNo) == mrYes ? "sim" : "não");
  };
  btnRaise->OnClick = [](TObject*) { throw Exception("Falhou"); };
  btnBusy->OnClick = [](TObject*) {
    Dialogs().BusyOn(0);
    Dialogs().BusyOff();
  };
  btnLookup->OnClick = [this](TObject*) {
    const TPickRows rows = {{"0001"}, {"0002"}, {"0003"}};
    // An empty result means that nothing was picked and leaves edtB alone; otherwise it is the
    // row's index, so picking index 1 writes "0002".
    if (auto picked = Dialogs().PickList("Filiais", {"Código"}, rows)) edtB->SetText(rows[*picked][0]);
  };
  btnModal->OnClick = [this](TObject*) {
    TDialogForm* dialog = nullptr;
    Application().CreateForm(dialog);
    edtB->SetText("fechado " + std::to_string(dialog->ShowModal()));
  };
  dbgItens->OnEditButtonClick = [this](TObject*) { ShowMessage("QTY " + cdsItensQTY->Text()); };
  dbgItens->OnDrawColumnCell = [this](TObject*, const TRect& rect, int, TColumn* column, TGridDrawState) {
    // The field reads the dataset's current record, so this relies on the grid making the drawn
    // row current. Of the three rows only B, with quantity 2.0, has its QTY cell filled.
    if (column->FieldName() == "QTY" && cdsItensCODE->AsString() == "B") dbgItens->Canvas().FillRect(rect);
  };
}

}  // namespace mac::hostapp::testing
