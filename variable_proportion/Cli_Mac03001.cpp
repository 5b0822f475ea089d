#include "variable_proportion/Cli_Mac03001.h"

#include <string>
#include <vector>

#include "checklist/Cli_Mac03000.h"
#include "host/BusyIndicator.h"
#include "host/HourGlass.h"
#include "host/MensErro.h"
#include "host/TextFunctions.h"
#include "platform/ui/Dialogs.h"
#include "server/Mac03000Methods.h"
#include "server/RemoteApply.h"
#include "server/RemoteRead.h"

namespace mac {

TfrmPropSGProd* frmPropSGProd = nullptr;

namespace Cli_Mac03001 {
bool boStCriado = false;
}  // namespace Cli_Mac03001

void CriaPropSGProd() {
  HourGlass hourGlass;
  if (!Cli_Mac03001::boStCriado) {
    Application().CreateForm(frmPropSGProd);
    Cli_Mac03001::boStCriado = true;
  }
  frmPropSGProd->ShowModal();
  // A closed dialog is only destroyed once the input event that opened it has ended.
  frmPropSGProd->SetWindowState(wsNormal);
}

namespace {

const std::string& SelectedFieldName(const TDBGrid& grid) {
  static const std::string none;
  const TField* field = grid.SelectedField();
  return field ? field->FieldName() : none;
}

bool IsPassengerField(const std::string& name) { return name == "QTPAXINI" || name == "QTPAXFIN"; }

// The characters a count or a quantity is typed with: digits, Backspace and Enter.
bool IsNumberKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == 8 || key == 13; }

bool IsEditing(TDataSetState state) { return state == dsEdit || state == dsInsert; }

}  // namespace

void TfrmPropSGProd::FormCreate(TObject* Sender) {
  TfrmRotiGeral::FormCreate(Sender);
  RemoteRead(
      *frmManCheckListAb->netManCHeckListAb, rdm::GetPropVarSg,
      [] {
        return std::vector<Variant>{frmManCheckListAb->cdsSubGrupoCDSERVICO->AsString(),
                                    frmManCheckListAb->cdsSubGrupoCDSUBGRUPO->AsString()};
      },
      *cdsPropVarSG, kBusyRead);
}

void TfrmPropSGProd::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmRotiGeral::FormClose(Sender, Action);
  Cli_Mac03001::boStCriado = false;
}

// A range typed and not confirmed is not lost without a word: the user chooses whether it is
// saved. Saving runs the row's checks and the apply; when either fails the dialog stays open
// with the message shown. The base close handling cancels whatever is left in edit.
void TfrmPropSGProd::FormCloseQuery(TObject*, bool& CanClose) {
  if (!IsEditing(cdsPropVarSG->State())) return;
  if (!RangeTyped()) return;
  if (msgPadrao->ShowMsg("Grava", mtConfirmation, mbYesNo, 0) != mrYes) return;
  // The modal loop asks outside any input event: the post runs as one, reported on failure.
  if (!Application().RunEvent([this] { cdsPropVarSG->Post(); })) CanClose = false;
}

// The keys of a new row are the dialog's own: a new row counts as typed once a number is.
bool TfrmPropSGProd::RangeTyped() const {
  if (dbgPropVarSG->EditorModified()) return true;
  if (cdsPropVarSG->State() == dsEdit) return cdsPropVarSG->Modified();
  return !cdsPropVarSGQTPAXINI->IsNull() || !cdsPropVarSGQTPAXFIN->IsNull() ||
         !cdsPropVarSGQTSUBGRUPO->IsNull();
}

void TfrmPropSGProd::cdsPropVarSGAfterInsert(TDataSet*) {
  cdsPropVarSGCDSERVICO->SetAsString(frmManCheckListAb->cdsSubGrupoCDSERVICO->AsString());
  cdsPropVarSGCDSUBGRUPO->SetAsString(frmManCheckListAb->cdsSubGrupoCDSUBGRUPO->AsString());
}

// The bounds of a stored range are never typed over; the first key into an empty list passes
// as it is, since it starts the list's first row.
bool TfrmPropSGProd::StoredBoundCell() const {
  return IsPassengerField(SelectedFieldName(*dbgPropVarSG)) && cdsPropVarSG->State() != dsInsert &&
         !cdsPropVarSG->IsEmpty();
}

void TfrmPropSGProd::dbgPropVarSGKeyPress(TObject*, char32_t& Key) {
  const std::string& field = SelectedFieldName(*dbgPropVarSG);
  if (IsPassengerField(field)) {
    if (cdsPropVarSG->State() == dsInsert) {
      if (!IsNumberKey(Key)) Key = 0;
    } else if (StoredBoundCell()) {
      if (Key != 13) Key = 0;
    }
  } else if (field == "QTSUBGRUPO") {
    if (!IsNumberKey(Key)) Key = 0;
  }
}

bool TfrmPropSGProd::DeleteKeyAllowed() const {
  return SelectedFieldName(*dbgPropVarSG) == "QTSUBGRUPO" || cdsPropVarSG->State() == dsInsert;
}

void TfrmPropSGProd::dbgPropVarSGKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DELETE && !DeleteKeyAllowed()) Key = 0;
}

std::optional<std::string> TfrmPropSGProd::dbgPropVarSGDescribeKey(const TKeyStroke& Key) const {
  if (Key.Key == VK_DELETE && !DeleteKeyAllowed()) return std::string();
  // Enter passes, but the editor it opens takes no typing there.
  if (Key.Key == VK_RETURN && Key.Shift.Empty() && StoredBoundCell()) return std::string();
  return std::nullopt;
}

void TfrmPropSGProd::dtsPropVarSGStateChange(TObject*) {
  const bool editing = IsEditing(dtsPropVarSG->State());
  sbtConfirma->SetEnabled(editing);
  sbtExcluir->SetEnabled(!cdsPropVarSG->IsEmpty() && !editing);
}

void TfrmPropSGProd::sbtConfirmaClick(TObject*) {
  if (IsEditing(dtsPropVarSG->State())) cdsPropVarSG->Post();
}

void TfrmPropSGProd::sbtExcluirClick(TObject*) {
  if (msgPadrao->ShowMsg("Excl", mtConfirmation, mbYesNo, 0) == mrYes) cdsPropVarSG->Delete();
}

void TfrmPropSGProd::cdsPropVarSGBeforePost(TDataSet*) {
  if (EmptyString(cdsPropVarSGQTPAXINI->Text())) {
    cdsPropVarSGQTPAXINI->FocusControl();
    MensErro(msgPadrao->Msg("qtini_dev"), true);
  }
  if (EmptyString(cdsPropVarSGQTPAXFIN->Text())) {
    cdsPropVarSGQTPAXFIN->FocusControl();
    MensErro(msgPadrao->Msg("qtfin_dev"), true);
  }
  if (cdsPropVarSGQTPAXFIN->AsFloat() < cdsPropVarSGQTPAXINI->AsFloat()) {
    cdsPropVarSGQTPAXFIN->FocusControl();
    MensErro(msgPadrao->Msg("pxini>pxfin"), true);
  }
  if (EmptyString(cdsPropVarSGQTSUBGRUPO->Text())) {
    cdsPropVarSGQTSUBGRUPO->FocusControl();
    MensErro(msgPadrao->Msg("qt_dev"), true);
  }
  if (cdsPropVarSG->State() == dsInsert) {
    vd_PaxIni();
    vd_PaxFin();
  }
}

void TfrmPropSGProd::vd_PaxIni() { VdPax(cdsPropVarSGQTPAXINI); }

void TfrmPropSGProd::vd_PaxFin() { VdPax(cdsPropVarSGQTPAXFIN); }

// The row being inserted is not stored yet, so any stored range holding the bound is
// another range of the subgroup.
void TfrmPropSGProd::VdPax(TFloatField* bound) {
  if (EmptyString(bound->Text())) return;
  RemoteRead(
      *frmManCheckListAb->netManCHeckListAb, rdm::GetVdPax,
      [this, bound] {
        return std::vector<Variant>{cdsPropVarSGCDSERVICO->AsString(),
                                    cdsPropVarSGCDSUBGRUPO->AsString(), bound->AsString()};
      },
      *cdsVdQtPax, kBusyRead);
  if (!cdsVdQtPax->IsEmpty()) {
    bound->FocusControl();
    MensErro(msgPadrao->Msg("qtpax_j_cad"), true);
  }
}

// Bound to AfterPost and AfterDelete: every posted row and every deletion is saved at once.
// A failed save restores the list, which may leave it empty: the buttons follow it then too.
void TfrmPropSGProd::cdsPropVarSGAfterPost(TDataSet*) {
  try {
    RemoteApply(*frmManCheckListAb->netManCHeckListAb, rdm::SetPropVarSg, *cdsPropVarSG, kNothingSaved);
  } catch (...) {
    dtsPropVarSGStateChange(dtsPropVarSG);
    throw;
  }
  dtsPropVarSGStateChange(dtsPropVarSG);
}

}  // namespace mac
