/*
 * Lists the recorded changes of one subgroup's rule and ranges, and can put an earlier rule back.
 * LeHistorico reads the audit rows into cdsLido and turns each into a readable line of
 * cdsHistorico, numbered so that the line leads back to its source row. Restoring decodes the
 * state before the chosen change, writes it into MAC03000's current row and posts it there, then
 * reads the history again. The dialog depends throughout on that screen's current subgroup, which
 * CriaHistSubGrupo checks before opening.
 */
#include "planner_tools/Cli_Mac03004.h"

#include "checklist/Cli_Mac03000.h"
#include "host/BusyIndicator.h"
#include "host/MensErro.h"
#include "planner_tools/ScreenRows.h"
#include "planner_tools/ShowDialog.h"
#include "platform/data/JsonReader.h"
#include "platform/text/Convert.h"
#include "platform/ui/Dialogs.h"
#include "server/PlannerMethods.h"
#include "server/RemoteRead.h"

namespace mac {

TfrmHistSubGrupo* frmHistSubGrupo = nullptr;

namespace Cli_Mac03004 {
// Set back to false in FormClose, so that the history can be opened again.
bool boStCriado = false;
}  // namespace Cli_Mac03004

// The checks come before the dialog is built because FormCreate reads the current subgroup
// straight away. Active is tested before IsEmpty, so a closed dataset is not asked for its rows.
// The call after the message relies on MensErro not returning.
void CriaHistSubGrupo() {
  const TfrmManCheckListAb& s = *frmManCheckListAb;
  if (s.pgcPadrao->ActivePage() != s.tshSubGrupo || !s.cdsSubGrupo->Active() || s.cdsSubGrupo->IsEmpty())
    MensErro("Escolha o sub-grupo na página Sub-Grupo antes.", true);
  planner::ShowModalOnce(frmHistSubGrupo, Cli_Mac03004::boStCriado);
}

namespace {

// Audit rows of this table are rules; a row of any other table is treated as a passenger range.
constexpr const char* kRuleTable = "SUBGRUPO_SERVICO";

// A stored row as the audit trail wrote it, a JSON object of its fields; none for the side of
// an insert or a deletion that has no row.
std::optional<VariantObject> Row(const TField& field) {
  if (field.IsNull() || field.AsString().empty()) return std::nullopt;
  return DecodeJsonValue(field.AsString()).AsObject();
}

// A missing field and a null one both give none, which keeps "no parameter" apart from a parameter
// of 0. The restore needs that difference.
std::optional<double> Number(const VariantObject& row, const char* name) {
  const auto it = row.find(name);
  if (it == row.end() || it->second.IsNull()) return std::nullopt;
  return it->second.AsFloat();
}

std::string Text(const VariantObject& row, const char* name) {
  const auto it = row.find(name);
  return it == row.end() || it->second.IsNull() ? "" : it->second.AsString();
}

// A rule in MAC03000's words, a range as "61 a 120: 130".
std::string Describe(const std::string& table, const std::optional<VariantObject>& row) {
  // An insert has no state before and a deletion none after, so that side of the line stays blank.
  if (!row) return "";
  if (table == kRuleTable)
    return planner::RuleText(*frmManCheckListAb, Text(*row, "IDPROPSGPROD"), Number(*row, "CONFIGSUBGRUPO"));
  return FloatToStr(Number(*row, "QTPAXINI").value_or(0)) + " a " + FloatToStr(Number(*row, "QTPAXFIN").value_or(0)) +
         ": " + FloatToStr(Number(*row, "QTSUBGRUPO").value_or(0));
}

}  // namespace

void TfrmHistSubGrupo::FormCreate(TObject* Sender) {
  TfrmRotiGeral::FormCreate(Sender);
  lblSubGrupo->SetCaption(frmManCheckListAb->cdsSubGrupoNMPRODUTO->AsString() + " - " +
                          frmManCheckListAb->cdsServicoNMPRODUTO->AsString());
  LeHistorico();
}

void TfrmHistSubGrupo::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmRotiGeral::FormClose(Sender, Action);
  Cli_Mac03004::boStCriado = false;
}

// Runs at opening and again after a restore. The eight arguments identify the subgroup's row and
// go by position, so their order must match what GetHistoricoSubGrupo takes.
void TfrmHistSubGrupo::LeHistorico() {
  const TfrmManCheckListAb& s = *frmManCheckListAb;
  const std::vector<Variant> args{s.cdsSubGrupoCDFILIAL->AsString(), s.cdsSubGrupoCDCIA->AsString(),
                                  s.cdsSubGrupoNRVOO->AsString(),    Variant(s.cdsSubGrupoDTVOO->AsDateTime()),
                                  s.cdsSubGrupoCDTRECHO->AsString(), s.cdsSubGrupoCDCLASSE->AsString(),
                                  s.cdsSubGrupoCDSERVICO->AsString(), s.cdsSubGrupoCDSUBGRUPO->AsString()};
  RemoteRead(*s.netManCHeckListAb, rdm::GetHistoricoSubGrupo, [&] { return args; }, *cdsLido, kBusyRead);
  std::vector<PacketRow> lines;
  int n = 0;
  for (cdsLido->First(); !cdsLido->Eof(); cdsLido->Next()) {
    const std::string table = cdsLido->FieldByName("NMTABELA")->AsString();
    const std::string what = table == kRuleTable ? "Regra" : "Faixa " + cdsLido->FieldByName("QTPAXINI")->AsString();
    // The number starts at 1 and follows cdsLido's order; sbtRestaurarClick uses it to find the
    // source row. Skipping or sorting lines is harmless only while this number still gives the
    // row's place in cdsLido.
    lines.push_back({static_cast<double>(++n), FormatDateTime("dd/mm/yyyy hh:nn:ss", cdsLido->FieldByName("DTAUDITORIA")->AsDateTime()),
                     cdsLido->FieldByName("NMPLANEJADOR")->AsString(), what,
                     Describe(table, Row(*cdsLido->FieldByName("DSANTES"))),
                     Describe(table, Row(*cdsLido->FieldByName("DSDEPOIS")))});
  }
  planner::LoadRows(*cdsHistorico, std::move(lines));
  // Any line enables the button, even one that cannot be restored; the click handler tells those
  // apart and says why.
  sbtRestaurar->SetEnabled(!cdsHistorico->IsEmpty());
}

void TfrmHistSubGrupo::sbtRestaurarClick(TObject*) {
  cdsLido->First();
  cdsLido->MoveBy(static_cast<int>(cdsHistorico->FieldByName("LINHA")->AsFloat()) - 1);
  // Ranges are refused because they belong to the service and subgroup, not to the single row
  // edited below.
  if (cdsLido->FieldByName("NMTABELA")->AsString() != kRuleTable) MensErro(msgPadrao->Msg("so_regra"), true);
  const std::optional<VariantObject> before = Row(*cdsLido->FieldByName("DSANTES"));
  // The change was an insert, so there is no earlier rule. This must come before the values are
  // used, since the code below reads the state without testing it again.
  if (!before) MensErro(msgPadrao->Msg("sem_antes"), true);
  if (msgPadrao->ShowMsg("Restaura", mtConfirmation, mbYesNo, 0) != mrYes) return;
  // MAC03000's own edit, post and save: its checks judge the rule, and the row's values as it
  // read them tell the server whether anyone changed it since.
  TClientDataSet& rows = *frmManCheckListAb->cdsSubGrupo;
  // The dialog is modal, so the row edited is still the one whose history is shown.
  rows.Edit();
  try {
    frmManCheckListAb->cdsSubGrupoIDPROPSGPROD->SetAsString(Text(*before, "IDPROPSGPROD"));
    // A rule stored without a parameter has to clear the field; otherwise the present parameter
    // would stay beside the restored type and make a rule that never existed.
    if (const auto parameter = Number(*before, "CONFIGSUBGRUPO"))
      frmManCheckListAb->cdsSubGrupoCONFIGSUBGRUPO->SetAsFloat(*parameter);
    else
      frmManCheckListAb->cdsSubGrupoCONFIGSUBGRUPO->Clear();
    rows.Post();
  } catch (...) {
    // A failure before or during Post can leave the row in edit, and Cancel then brings back its
    // values. If the row has already left that state there is nothing to cancel. The exception
    // goes on, so the success message is not shown.
    if (rows.State() == dsEdit) rows.Cancel();
    throw;
  }
  msgPadrao->ShowMsg("feito", mtInformation, {mbOK}, 0);
  // Reading again brings in the restore itself, which is recorded as a change like any other.
  LeHistorico();
}

}  // namespace mac
