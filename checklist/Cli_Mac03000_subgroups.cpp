// MAC03000's subgroup editing: the proportion type shown as its catalogue text, the type
// pick list and the parameter's button, the grid's key rules, the checks before a post and
// the save after it.
#include "checklist/Cli_Mac03000.h"

#include <string>

#include "host/IndiceCol.h"
#include "host/MensErro.h"
#include "platform/core/Exceptions.h"
#include "host/TextFunctions.h"
#include "server/Mac03000Methods.h"
#include "server/RemoteApply.h"
#include "variable_proportion/Cli_Mac03001.h"

namespace mac {

namespace {

constexpr int kTipos = 5;
constexpr const char* kCampoParametro = "CONFIGSUBGRUPO";
constexpr const char* kTipoVariavel = "3";

// The key of the pick list and of the text-to-code translation; the catalogue matches keys
// without regard to case, so "Prop_1" finds the row "prop_1".
std::string ChavePickList(int n) { return "Prop_" + std::to_string(n); }

}  // namespace

TColumn* TfrmManCheckListAb::ColunaTipo() const {
  return dbgSubGrupo->Columns()[IndiceCol(*dbgSubGrupo, "IDPROPSGPROD")];
}

TColumn* TfrmManCheckListAb::ColunaParametro() const {
  return dbgSubGrupo->Columns()[IndiceCol(*dbgSubGrupo, kCampoParametro)];
}

void TfrmManCheckListAb::PreenchePickListTipo() {
  for (int n = 1; n <= kTipos; ++n) ColunaTipo()->PickList().Add(msgPadrao->Msg(ChavePickList(n)));
}

void TfrmManCheckListAb::RegraBotao() {
  ColunaParametro()->SetButtonStyle(cdsSubGrupoIDPROPSGPROD->AsString() == kTipoVariavel ? cbsEllipsis
                                                                                         : cbsAuto);
}

void TfrmManCheckListAb::cdsSubGrupoIDPROPSGPRODGetText(TField* Sender, std::string& Text, bool) {
  Text = msgPadrao->Msg("prop_" + Sender->AsString());
}

void TfrmManCheckListAb::cdsSubGrupoIDPROPSGPRODSetText(TField* Sender, const std::string& Text) {
  for (int n = 1; n <= kTipos; ++n)
    if (msgPadrao->Msg(ChavePickList(n)) == Text) {
      Sender->SetAsString(std::to_string(n));
      return;
    }
}

void TfrmManCheckListAb::cdsSubGrupoIDPROPSGPRODChange(TField*) {
  cdsSubGrupoCONFIGSUBGRUPO->Clear();
  RegraBotao();
}

void TfrmManCheckListAb::cdsSubGrupoAfterScroll(TDataSet*) { RegraBotao(); }

void TfrmManCheckListAb::cdsSubGrupoAfterOpen(TDataSet*) {
  ColunaTipo()->PickList().Clear();
  if (cdsSubGrupo->IsEmpty()) {
    ColunaParametro()->SetButtonStyle(cbsAuto);
    return;
  }
  ColunaParametro()->SetButtonStyle(cbsEllipsis);
  PreenchePickListTipo();
}

// A cancelled edit brings back the row's stored code: the button follows it.
void TfrmManCheckListAb::cdsSubGrupoAfterCancel(TDataSet*) { RegraBotao(); }

bool TfrmManCheckListAb::CelulaBloqueada() const {
  const TField* campo = dbgSubGrupo->SelectedField();
  if (!campo || campo->FieldName() != kCampoParametro) return true;
  const std::string tipo = cdsSubGrupoIDPROPSGPROD->AsString();
  return tipo == "1" || tipo == kTipoVariavel;
}

bool TfrmManCheckListAb::ParametroAbreProporcao() const {
  const TField* campo = dbgSubGrupo->SelectedField();
  return campo && campo->FieldName() == kCampoParametro && ColunaParametro()->ButtonStyle() == cbsEllipsis;
}

void TfrmManCheckListAb::dbgSubGrupoKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Ctrl+Delete would delete the subgroup row: subgroups are never removed on this screen.
  if ((Key == VK_BACK || Key == VK_DELETE) && CelulaBloqueada()) Key = 0;
  if (Key == VK_DELETE && Shift.Contains(ssCtrl)) Key = 0;
  if (Key == VK_F9 && ParametroAbreProporcao()) CriaPropSGProd();
}

std::optional<std::string> TfrmManCheckListAb::dbgSubGrupoDescribeKey(const TKeyStroke& Key) const {
  const bool ctrl = Key.Shift.Contains(ssCtrl);
  // Subgroups come with the service: none is added (cdsSubGrupoBeforeInsert) or removed here.
  if (Key.Key == VK_INSERT || (Key.Key == VK_DELETE && ctrl)) return std::string();
  if (Key.Key == VK_F9 || (Key.Key == VK_RETURN && ctrl))
    return ParametroAbreProporcao() ? std::string("proporção variável") : std::string();
  // Enter opens an editor that takes no typing where the cell is blocked.
  if (Key.Key == VK_RETURN && CelulaBloqueada()) return std::string();
  return std::nullopt;
}

void TfrmManCheckListAb::dbgSubGrupoKeyPress(TObject*, char32_t& Key) {
  if (CelulaBloqueada() && Key != U'\r') Key = 0;
}

void TfrmManCheckListAb::dbgSubGrupoEditButtonClick(TObject*) { CriaPropSGProd(); }

void TfrmManCheckListAb::cdsSubGrupoBeforeInsert(TDataSet*) { Abort(); }

// Nothing on this screen deletes a subgroup; a deletion would lose the stored rule.
void TfrmManCheckListAb::cdsSubGrupoBeforeDelete(TDataSet*) { Abort(); }

void TfrmManCheckListAb::cdsSubGrupoBeforePost(TDataSet*) {
  const std::string tipo = cdsSubGrupoIDPROPSGPROD->AsString();
  TFloatField* parametro = cdsSubGrupoCONFIGSUBGRUPO;
  auto recusa = [&](const char* key) {
    parametro->FocusControl();
    MensErro(msgPadrao->Msg(key), true);
  };
  if (tipo == "4") {
    if (EmptyString(parametro->Text())) recusa("vl_deve");
    if (parametro->AsFloat() > 100.0 || parametro->AsFloat() < 0.0) recusa("vl<100");
  } else if (tipo == "5" || tipo == "2") {
    if (EmptyString(parametro->Text())) recusa("qt_deve");
  }
}

// A subgroup row changed and not posted is not lost without a word, however the screen is
// closed: Yes posts it (its checks and its save run, and a refusal or a failure keeps the
// screen open), No lets the base close handling discard it, closing the box keeps the screen.
void TfrmManCheckListAb::FormCloseQuery(TObject*, bool& CanClose) {
  const TDataSetState state = cdsSubGrupo->State();
  if (state != dsEdit && state != dsInsert) return;
  if (!cdsSubGrupo->Modified() && !dbgSubGrupo->EditorModified()) return;
  switch (msgPadrao->ShowMsg("Grava", mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes:
      // Asked outside any input event: the post runs as one, reported when it fails.
      if (!Application().RunEvent([this] { cdsSubGrupo->Post(); })) CanClose = false;
      break;
    case mrNo: break;
    default: CanClose = false; break;
  }
}

void TfrmManCheckListAb::cdsSubGrupoAfterPost(TDataSet*) {
  try {
    RemoteApply(*netManCHeckListAb, rdm::SetSubGrupo, *cdsSubGrupo, kNothingSaved);
  } catch (...) {
    // The failed save brought the row back to its stored values: the button follows them.
    RegraBotao();
    throw;
  }
}

}  // namespace mac
