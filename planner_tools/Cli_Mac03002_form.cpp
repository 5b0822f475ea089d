// MAC03002 as designed: its components, their properties and the binding of its handlers.
#include "checklist/Cli_Mac03000.h"
#include "host/NewComponent.h"
#include "planner_tools/Cli_Mac03002.h"
#include "planner_tools/DialogParts.h"
#include "planner_tools/ScreenRows.h"

namespace mac {

namespace {

// The box is fixed at 60 by 13, and callers pass a top 4 pixels below that of the field beside it
// (30 against 26, 56 against 52, 82 against 78) so that the caption lines up with the field's
// text.
TLabel* NewLabel(TComponent* owner, const char* name, TWinControl* parent, int left, int top, const char* caption) {
  auto* label = NewControl<TLabel>(owner, name, parent);
  label->SetBounds(left, top, 60, 13);
  label->SetCaption(caption);
  return label;
}

// csDropDownList lets the user pick from the list but not type. The items must be assigned before
// SetItemIndex(0), so that the first one is there to be selected; the first item passed is
// therefore the default of the dialog.
TComboBox* NewChoice(TComponent* owner, const char* name, TWinControl* parent, int left, int top,
                     std::vector<std::string> items, int tabOrder) {
  auto* combo = NewControl<TComboBox>(owner, name, parent);
  combo->SetBounds(left, top, 150, 21);
  combo->SetStyle(csDropDownList);
  combo->SetColor(clInfoBk);
  combo->Items().Assign(items);
  combo->SetItemIndex(0);
  combo->SetTabOrder(tabOrder);
  return combo;
}

// The field is left without a date here: what it shows at opening has to come from code that runs
// after the constructor.
TDateEditPlus* NewDate(TComponent* owner, const char* name, TWinControl* parent, int left, int top, int tabOrder) {
  auto* date = NewControl<TDateEditPlus>(owner, name, parent);
  date->SetBounds(left, top, 89, 21);
  date->SetColor(clInfoBk);
  date->SetSaveTime(false);
  date->SetTabOrder(tabOrder);
  return date;
}

}  // namespace

// lblCodTela, panMenu and grbDadosRel are not made in this class, so the base constructor has to
// run before they are used. The height is given twice, to the client area and to panMenu, and both
// must change together.
TfrmCopiaRegras::TfrmCopiaRegras(TComponent* owner) : TfrmRotiGeral(owner) {
  SetName("frmCopiaRegras");
  SetCaption("Copiar regras");
  SetPosition(poMainFormCenter);
  SetClientWidth(planner::kDialogWidth);
  SetClientHeight(300);
  lblCodTela->SetCaption("MAC03002");
  panMenu->SetHeight(300);
  CreateComponents();
}

// Builds the parts in the order they depend on each other: a dataset gets its fields before a
// source, grid or button is tied to it, and the handlers come last. MAC03000's form must already
// exist, because field definitions are taken from its datasets.
void TfrmCopiaRegras::CreateComponents() {
  lblTrecho = planner::NewHeadingLabel(this, "lblTrecho", grbDadosRel, 6);
  lblOrigem = NewLabel(this, "lblOrigem", grbDadosRel, 10, 30, "Origem");
  cbbOrigem = NewChoice(this, "cbbOrigem", grbDadosRel, 70, 26, {"Todos os serviços", "Serviço atual"}, 0);
  lblDestino = NewLabel(this, "lblDestino", grbDadosRel, 250, 30, "Destino");
  cbbDestino = NewChoice(this, "cbbDestino", grbDadosRel, 310, 26, {"Outras datas", "Outros vôos"}, 1);
  lblDe = NewLabel(this, "lblDe", grbDadosRel, 10, 56, "De");
  depDe = NewDate(this, "depDe", grbDadosRel, 70, 52, 2);
  lblAte = NewLabel(this, "lblAte", grbDadosRel, 170, 56, "Até");
  depAte = NewDate(this, "depAte", grbDadosRel, 210, 52, 3);
  lblDias = NewLabel(this, "lblDias", grbDadosRel, 310, 56, "Dias");
  lblDias->SetHint("Dias da semana: 1 domingo, 2 segunda ... 7 sábado");
  edtDias = NewControl<TEdit>(this, "edtDias", grbDadosRel);
  edtDias->SetBounds(350, 52, 70, 21);
  edtDias->SetColor(clInfoBk);
  // Seven characters are enough for one digit per weekday, and the default "1234567" takes in the
  // whole week. The limit is on length alone: it does not stop letters, 0, 8 or a repeated digit.
  edtDias->SetMaxLength(7);
  edtDias->SetText("1234567");
  edtDias->SetTabOrder(4);
  lblVoos = NewLabel(this, "lblVoos", grbDadosRel, 10, 82, "Vôos");
  edtVoos = NewControl<TEdit>(this, "edtVoos", grbDadosRel);
  edtVoos->SetBounds(70, 78, 315, 21);
  edtVoos->SetColor(clInfoBk);
  edtVoos->SetTabOrder(5);
  // The target list opens on "Outras datas", which needs no flight numbers, so the flight field
  // and its search button both start disabled. If the default target changes, these two states
  // must change with it.
  edtVoos->SetEnabled(false);

  cdsPesqVoo = NewComponent<TClientDataSet>(this, "cdsPesqVoo");
  planner::CopyFields(*frmManCheckListAb->cdsPesqVoo, *cdsPesqVoo, this);
  // Branch and airline stay in the dataset, where code can still read them, but are hidden from
  // the user, who is choosing among flight numbers.
  cdsPesqVoo->FieldByName("CDFILIAL")->SetVisible(false);
  cdsPesqVoo->FieldByName("CDCIA")->SetVisible(false);
  cdsPesqVoo->FieldByName("NRVOO")->SetDisplayLabel("Vôo");
  dtsPesqVoo = NewComponent<TDataSource>(this, "dtsPesqVoo");
  dtsPesqVoo->SetDataSet(cdsPesqVoo);
  btpVoos = NewControl<TBtnPesquisa>(this, "btpVoos", grbDadosRel);
  btpVoos->SetBounds(390, 78, 21, 21);
  btpVoos->SetHint("Pesquisar");
  btpVoos->SetAssociate(edtVoos);
  btpVoos->SetTitle("Vôo");
  btpVoos->SetDataSource(dtsPesqVoo);
  btpVoos->SetEmptyError("Não há vôo com previsão de passageiros para a data informada.");
  btpVoos->SetEnabled(false);

  sbtPrevia = NewControl<TButtonFlat>(this, "sbtPrevia", grbDadosRel);
  sbtPrevia->SetBounds(420, 78, 55, 21);
  sbtPrevia->SetCaption("Prévia");

  cdsCopia = NewComponent<TClientDataSet>(this, "cdsCopia");
  // ANTES and DEPOIS hold 30 characters each, so a rule's text has to fit that length. A new field
  // here also needs its value in the rows loaded into cdsCopia, which are lists of values without
  // names.
  planner::DeclareFields(*cdsCopia, this,
                         {{"TRECHO", FieldType::String, 30, "Trecho"},
                          {"NMPRODUTO", FieldType::String, 50, "Sub-grupo"},
                          {"ANTES", FieldType::String, 30, "Antes"},
                          {"DEPOIS", FieldType::String, 30, "Depois"},
                          {"SITUACAO", FieldType::String, 40, "Situação"}});
  // These lines are for display, so no change log is kept for them. cdsDestino below is left with
  // its log on, because its delta is what gets stored; switching it off there would leave nothing
  // to send.
  cdsCopia->SetLogChanges(false);
  dtsCopia = NewComponent<TDataSource>(this, "dtsCopia");
  dtsCopia->SetDataSet(cdsCopia);
  dbgCopia = planner::NewReadOnlyGrid(this, "dbgCopia", grbDadosRel, dtsCopia, 10, 106, 465, 170);
  dbgCopia->SetTabOrder(7);
  // The widths add up to 460 (95 + 115 + 80 + 80 + 90) in a grid 465 wide, so widening one column
  // means narrowing another.
  planner::AddColumn(dbgCopia, "TRECHO", 95);
  planner::AddColumn(dbgCopia, "NMPRODUTO", 115);
  planner::AddColumn(dbgCopia, "ANTES", 80);
  planner::AddColumn(dbgCopia, "DEPOIS", 80);
  planner::AddColumn(dbgCopia, "SITUACAO", 90);
  lblResumo = NewControl<TLabel>(this, "lblResumo", grbDadosRel);
  lblResumo->SetBounds(10, 282, 465, 13);

  cdsDestino = NewComponent<TClientDataSet>(this, "cdsDestino");
  // Both datasets take the layout of MAC03000's subgroup rows, so a row read into cdsLido has the
  // same fields as the rows it joins in cdsDestino.
  planner::CopyFields(*frmManCheckListAb->cdsSubGrupo, *cdsDestino, this);
  cdsLido = NewComponent<TClientDataSet>(this, "cdsLido");
  planner::CopyFields(*frmManCheckListAb->cdsSubGrupo, *cdsLido, this);

  // The dialog opens with nothing previewed, so there is nothing to confirm yet.
  sbtConfirma->SetEnabled(false);
  // The text before the bar is the key that code looks the message up by. A key renamed here
  // without its callers still compiles and shows up only when the message is wanted.
  msgPadrao->Items().Assign({
      "Copia|Confirma a cópia das regras?",
      "sem_previa|Faça a prévia da cópia antes.",
      "nada|Nenhuma regra a alterar.",
      "dias|Dias da semana: de 1 (domingo) a 7 (sábado).",
      "voos|Informe os vôos de destino.",
      "feito|Regras copiadas.",
  });

  // Bound after everything is built, so that the initial values set above cannot run a handler
  // while some of the components it uses do not exist yet.
  cbbDestino->OnChange = [this](TObject* s) { cbbDestinoChange(s); };
  btpVoos->OnBeforePesq = [this](TObject* s, bool& f) { btpVoosBeforePesq(s, f); };
  btpVoos->OnAfterPesq = [this](TObject* s) { btpVoosAfterPesq(s); };
  sbtPrevia->OnClick = [this](TObject* s) { sbtPreviaClick(s); };
  sbtConfirma->OnClick = [this](TObject* s) { sbtConfirmaClick(s); };
}

}  // namespace mac
