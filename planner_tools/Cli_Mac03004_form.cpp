// MAC03004 as designed: its components, their properties and the binding of its handlers.
#include "checklist/Cli_Mac03000.h"
#include "host/NewComponent.h"
#include "planner_tools/Cli_Mac03004.h"
#include "planner_tools/DialogParts.h"
#include "planner_tools/ScreenRows.h"

namespace mac {

// The window and the menu panel share the height of 240; the lowest control, the restore button,
// ends at 235.
TfrmHistSubGrupo::TfrmHistSubGrupo(TComponent* owner) : TfrmRotiGeral(owner) {
  SetName("frmHistSubGrupo");
  SetCaption("Histórico do sub-grupo");
  SetPosition(poMainFormCenter);
  SetClientWidth(planner::kDialogWidth);
  SetClientHeight(240);
  lblCodTela->SetCaption("MAC03004");
  panMenu->SetHeight(240);
  // The dialog has no pending data for an OK button to confirm: a restore is asked about and
  // stored by its own button.
  sbtConfirma->SetVisible(false);
  CreateComponents();
}

// Keeps two datasets: cdsHistorico with the text shown in the grid, and cdsLido with the rows as
// read, which still hold the full states needed for a restore.
void TfrmHistSubGrupo::CreateComponents() {
  lblSubGrupo = planner::NewHeadingLabel(this, "lblSubGrupo", grbDadosRel, 8);
  cdsHistorico = NewComponent<TClientDataSet>(this, "cdsHistorico");
  // LeHistorico pushes its values in this order. QUANDO's 19 characters are exactly what
  // "dd/mm/yyyy hh:nn:ss" takes (10 + 1 + 8), so a longer format needs a wider field.
  planner::DeclareFields(*cdsHistorico, this,
                         {{"LINHA", FieldType::Float, 0, nullptr},
                          {"QUANDO", FieldType::String, 19, "Quando"},
                          {"QUEM", FieldType::String, 100, "Quem"},
                          {"OQUE", FieldType::String, 30, "O quê"},
                          {"ANTES", FieldType::String, 40, "Antes"},
                          {"DEPOIS", FieldType::String, 40, "Depois"}});
  // The line number means nothing to the user, but sbtRestaurarClick needs it to find the row in
  // cdsLido, so it is hidden rather than left out.
  cdsHistorico->FieldByName("LINHA")->SetVisible(false);
  cdsHistorico->SetLogChanges(false);
  dtsHistorico = NewComponent<TDataSource>(this, "dtsHistorico");
  dtsHistorico->SetDataSet(cdsHistorico);
  dbgHistorico = planner::NewReadOnlyGrid(this, "dbgHistorico", grbDadosRel, dtsHistorico, 10, 28, 465, 180);
  dbgHistorico->SetTabOrder(0);
  // The widths total 455 (100 + 75 + 80 + 100 + 100) in a grid of 465.
  planner::AddColumn(dbgHistorico, "QUANDO", 100);
  planner::AddColumn(dbgHistorico, "QUEM", 75);
  planner::AddColumn(dbgHistorico, "OQUE", 80);
  planner::AddColumn(dbgHistorico, "ANTES", 100);
  planner::AddColumn(dbgHistorico, "DEPOIS", 100);
  cdsLido = NewComponent<TClientDataSet>(this, "cdsLido");
  // DSANTES and DSDEPOIS carry each state as JSON text, which is decoded when a line is described
  // or restored. QTPAXINI names the range on lines that are not rule changes.
  planner::DeclareFields(*cdsLido, this,
                         {{"DTAUDITORIA", FieldType::DateTime, 0, nullptr},
                          {"NMPLANEJADOR", FieldType::String, 0, nullptr},
                          {"NMMETODO", FieldType::String, 0, nullptr},
                          {"NMTABELA", FieldType::String, 0, nullptr},
                          {"QTPAXINI", FieldType::Float, 0, nullptr},
                          {"DSANTES", FieldType::String, 0, nullptr},
                          {"DSDEPOIS", FieldType::String, 0, nullptr}});
  // Whether it is enabled is decided in LeHistorico after each read, not here.
  sbtRestaurar = NewControl<TButtonFlat>(this, "sbtRestaurar", grbDadosRel);
  sbtRestaurar->SetBounds(10, 214, 80, 21);
  sbtRestaurar->SetCaption("Restaurar");
  sbtRestaurar->SetHint("Volta a regra ao estado de antes da alteração escolhida");
  // sbtRestaurarClick asks for these messages by the key before the bar, so a key and its use
  // there must change together.
  msgPadrao->Items().Assign({
      "Restaura|Confirma a volta da regra ao estado de antes desta alteração?",
      "so_regra|Só a regra do sub-grupo volta por aqui; as faixas se alteram no MAC03001 (F9).",
      "sem_antes|Esta alteração não tem estado anterior.",
      "feito|Regra restaurada.",
  });
  sbtRestaurar->OnClick = [this](TObject* s) { sbtRestaurarClick(s); };
}

}  // namespace mac
