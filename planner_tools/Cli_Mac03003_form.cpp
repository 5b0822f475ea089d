// MAC03003 as designed: its components, their properties and the binding of its handlers.
#include "checklist/Cli_Mac03000.h"
#include "host/NewComponent.h"
#include "planner_tools/Cli_Mac03003.h"
#include "planner_tools/DialogParts.h"
#include "planner_tools/ScreenRows.h"

namespace mac {

using planner::AddColumn;

// The base constructor must come first, as it provides the code label, menu panel and OK button
// that are adjusted here.
TfrmPreviaCarga::TfrmPreviaCarga(TComponent* owner) : TfrmRotiGeral(owner) {
  SetName("frmPreviaCarga");
  SetCaption("Prévia de carregamento");
  SetPosition(poMainFormCenter);
  SetClientWidth(planner::kDialogWidth);
  SetClientHeight(300);
  lblCodTela->SetCaption("MAC03003");
  panMenu->SetHeight(300);
  // Nothing here is confirmed: the preview stores nothing.
  sbtConfirma->SetVisible(false);
  CreateComponents();
}

// Three layers are built: the preview grid, the range grid under it, and three datasets tied to no
// grid that serve LeRegras. FormCreate expects all of them to exist, so a new component used there
// has to be created here.
void TfrmPreviaCarga::CreateComponents() {
  lblServico = planner::NewHeadingLabel(this, "lblServico", grbDadosRel, 8);
  lblPrevisto = NewControl<TLabel>(this, "lblPrevisto", grbDadosRel);
  lblPrevisto->SetBounds(10, 30, 220, 13);
  lblPax = NewControl<TLabel>(this, "lblPax", grbDadosRel);
  lblPax->SetBounds(250, 30, 70, 13);
  lblPax->SetCaption("Passageiros");
  edtPax = NewControl<TEdit>(this, "edtPax", grbDadosRel);
  edtPax->SetBounds(330, 26, 60, 21);
  edtPax->SetColor(clInfoBk);
  // Five characters allow counts up to 99999. A minus sign can still be typed, and PaxInformado
  // then treats the count as absent.
  edtPax->SetMaxLength(5);
  edtPax->SetTabOrder(0);

  cdsPrevia = NewComponent<TClientDataSet>(this, "cdsPrevia");
  // MostraPrevia pushes its values in this order, so a field added or moved here must be added or
  // moved there too. CDSUBGRUPO gets no grid column but has to stay: cdsPreviaAfterScroll finds
  // the rule by it.
  planner::DeclareFields(*cdsPrevia, this,
                         {{"CDSUBGRUPO", FieldType::String, 10, nullptr},
                          {"CDARVPROD", FieldType::String, 20, "Código"},
                          {"NMPRODUTO", FieldType::String, 50, "Descrição"},
                          {"REGRA", FieldType::String, 30, "Regra"},
                          {"QTPREVISTA", FieldType::Float, 0, "Previsto"},
                          {"QTINFORMADA", FieldType::Float, 0, "Informado"}});
  // The lines are rebuilt at each change of the count and never sent back, so logging them would
  // serve nothing.
  cdsPrevia->SetLogChanges(false);
  dtsPrevia = NewComponent<TDataSource>(this, "dtsPrevia");
  dtsPrevia->SetDataSet(cdsPrevia);
  dbgPrevia = planner::NewReadOnlyGrid(this, "dbgPrevia", grbDadosRel, dtsPrevia, 10, 52, 465, 120);
  dbgPrevia->SetTabOrder(1);
  AddColumn(dbgPrevia, "CDARVPROD", 70);
  AddColumn(dbgPrevia, "NMPRODUTO", 150);
  AddColumn(dbgPrevia, "REGRA", 105);
  AddColumn(dbgPrevia, "QTPREVISTA", 65);
  AddColumn(dbgPrevia, "QTINFORMADA", 65);

  lblFaixas = NewControl<TLabel>(this, "lblFaixas", grbDadosRel);
  lblFaixas->SetBounds(10, 178, 465, 13);
  cdsFaixas = NewComponent<TClientDataSet>(this, "cdsFaixas");
  // The same positional rule ties these fields to the rows built in cdsPreviaAfterScroll.
  // QTSUBGRUPO is null on a gap line.
  planner::DeclareFields(*cdsFaixas, this,
                         {{"QTPAXINI", FieldType::Float, 0, "Pax Inicial"},
                          {"QTPAXFIN", FieldType::Float, 0, "Pax Final"},
                          {"QTSUBGRUPO", FieldType::Float, 0, "Quantidade"},
                          {"SITUACAO", FieldType::String, 30, "Situação"}});
  cdsFaixas->SetLogChanges(false);
  dtsFaixas = NewComponent<TDataSource>(this, "dtsFaixas");
  dtsFaixas->SetDataSet(cdsFaixas);
  dbgFaixas = planner::NewReadOnlyGrid(this, "dbgFaixas", grbDadosRel, dtsFaixas, 10, 196, 420, 80);
  dbgFaixas->SetTabOrder(2);
  AddColumn(dbgFaixas, "QTPAXINI", 75);
  AddColumn(dbgFaixas, "QTPAXFIN", 75);
  AddColumn(dbgFaixas, "QTSUBGRUPO", 75);
  AddColumn(dbgFaixas, "SITUACAO", 150);

  lblArredondamento = NewControl<TLabel>(this, "lblArredondamento", grbDadosRel);
  lblArredondamento->SetBounds(10, 282, 465, 13);
  lblArredondamento->SetCaption(planner::kRoundingNote);

  cdsSubGrupoLido = NewComponent<TClientDataSet>(this, "cdsSubGrupoLido");
  // A separate copy of MAC03000's layout lets LeRegras walk through the rows without moving that
  // screen's current subgroup or touching edits held there.
  planner::CopyFields(*frmManCheckListAb->cdsSubGrupo, *cdsSubGrupoLido, this);
  cdsPropVarLido = NewComponent<TClientDataSet>(this, "cdsPropVarLido");
  // Holds one subgroup's ranges at a time: LeRegras moves them into the rule before the next read
  // replaces them.
  planner::DeclareFields(*cdsPropVarLido, this,
                         {{"QTPAXINI", FieldType::Float, 0, nullptr},
                          {"QTPAXFIN", FieldType::Float, 0, nullptr},
                          {"QTSUBGRUPO", FieldType::Float, 0, nullptr}});
  cdsAlcance = NewComponent<TClientDataSet>(this, "cdsAlcance");
  // LeRegras takes the two counts from the current row without a loop, so the read is expected to
  // bring a single row.
  planner::DeclareFields(*cdsAlcance, this,
                         {{"QTTRECHOS", FieldType::Float, 0, nullptr},
                          {"QTFILIAIS", FieldType::Float, 0, nullptr}});

  // Both handlers write to datasets created above, so they are bound last.
  edtPax->OnChange = [this](TObject* s) { edtPaxChange(s); };
  // This event is the one link from the upper grid to the lower: MostraPrevia does not call the
  // handler itself. Without it the ranges would not follow the chosen subgroup or a newly typed
  // count.
  cdsPrevia->AfterScroll = [this](TDataSet* d) { cdsPreviaAfterScroll(d); };
}

}  // namespace mac
