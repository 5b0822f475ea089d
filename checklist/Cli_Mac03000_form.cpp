// MAC03000 as designed: its components, their properties and the binding of their events.
#include "checklist/Cli_Mac03000.h"

#include "host/NewComponent.h"
#include "server/Mac03000Methods.h"

namespace mac {

namespace {

// The leading ">" turns typing into upper case and each "a" is an optional letter or digit, so a
// branch code may be shorter than four characters. The filter's medFilial and the CDFILIAL fields
// of qryFilial and cdsServico use the mask, and their length of 4 must change together with it.
constexpr const char* kBranchMask = ">aaaa;0; ";
// Five places, the size of SGCIA (5) and not of CDCIA (4); medCia's maximum length repeats the
// number.
constexpr const char* kAirlineMask = ">aaaaa;0; ";
// The bottom edge of the pages as laid out in CreatePages: top 94 plus height 217 gives 311.
// Moving or resizing pgcPadrao means changing this value too, since the navigator's height is
// worked out from it.
constexpr int kNavigatorTop = 311;

TLabel* NewCaption(TComponent* owner, const char* name, TWinControl* parent, int left, int top,
                   const char* caption) {
  // No width or height is passed, only the position.
  auto* label = NewControl<TLabel>(owner, name, parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  TFont& font = label->Font();
  font.SetName("MS Sans Serif");
  // A negative height measures the characters themselves in pixels, without the leading; 11 pixels
  // come to about 8 points at 96 dpi.
  font.SetHeight(-11);
  font.SetStyle({fsBold});
  font.SetColor(clWindowText);
  // Without this the label could take its parent's font again and lose the bold style set above.
  label->SetParentFont(false);
  return label;
}

// Builds the button that stands beside a filter field. It sets no tab order, so the button depends
// on being created between its neighbours; the callers leave gaps in their own numbering for it.
TBtnPesquisa* NewLookup(TComponent* owner, const char* name, TWinControl* parent, int left,
                        int top, TWinControl* associate, const char* title, TDataSource* source,
                        const char* emptyError) {
  auto* button = NewControl<TBtnPesquisa>(owner, name, parent);
  button->SetBounds(left, top, 21, 21);
  button->SetHint("Pesquisar");
  button->SetNumGlyphs(2);
  button->SetAssociate(associate);
  button->SetTitle(title);
  button->SetDataSource(source);
  button->SetEmptyError(emptyError);
  return button;
}

// A persistent field, named after its data set and its upper-case field name.
template <typename F>
F* NewField(TComponent* owner, TDataSet* dataSet, const char* fieldName, int size = 0,
            const char* label = nullptr) {
  // The owner frees the field, so the pointers kept by the form must not be deleted by hand.
  auto* field = new F(owner);
  // Data set "cdsPesqCia" and field "CDCIA" give "cdsPesqCiaCDCIA". The data set therefore needs
  // its name before its first field is made.
  field->SetName(dataSet->Name() + fieldName);
  field->SetFieldName(fieldName);
  // Zero leaves the field class's own size alone, which is what date and float fields need.
  if (size > 0) field->SetSize(size);
  if (label) field->SetDisplayLabel(label);
  // Attached last, when the name, field name and size are already in place. Fields join the data
  // set in the order of the calls, which is also their default display order.
  field->SetDataSet(dataSet);
  return field;
}

template <typename F>
F* NewHiddenField(TComponent* owner, TDataSet* dataSet, const char* fieldName, int size = 0) {
  // Hiding affects display only: code still reads such a field by its pointer, as
  // ArgumentosSubGrupo does with the service's keys.
  F* field = NewField<F>(owner, dataSet, fieldName, size);
  field->SetVisible(false);
  return field;
}

TColumn* AddColumn(TDBGrid* grid, const char* fieldName, int width = -1) {
  TColumn* column = grid->Columns().Add();
  column->SetFieldName(fieldName);
  // The default of -1 leaves the column at its own width, as for SGCLASSE; a width of 0 would be
  // applied.
  if (width >= 0) column->SetWidth(width);
  return column;
}

}  // namespace

// The order of the steps matters. The filter's lookups and the grids take data sources made by
// CreateLookupData, and CreateSubGroupGrid puts its grid into the scroll box made by CreatePages.
// WireEvents runs after everything it binds exists, so the property changes made while building do
// not reach the handlers it attaches. The focus goes to medFilial last.
TfrmManCheckListAb::TfrmManCheckListAb(TComponent* owner) : TfrmPadraoGrid(owner) {
  SetName("frmManCheckListAb");
  SetCaption("Manutenção Check List (Abordagem)");
  lblCodTela->SetCaption("MAC03000");
  SetFormStyle(fsMDIChild);
  SetBounds(336, 136, 544, 388);

  netManCHeckListAb = NewComponent<TNetConnection>(this, "netManCHeckListAb");
  netManCHeckListAb->SetServerName(rdm::kServerName);
  netManCHeckListAb->SetThrowException(false);

  CreateLookupData();
  CreateFilter();
  CreatePages();
  CreateSubGroupGrid();
  CreateCatalogue();
  WireEvents();
  SetActiveControl(medFilial);
}

void TfrmManCheckListAb::CreateLookupData() {
  qryFilial = NewComponent<TADOIBQuery>(this, "qryFilial");
  qryFilial->SetLockType(TLockType::ReadOnly);
  qryFilial->SetCursorLocation(TCursorLocation::UseClient);
  qryFilial->SetCursorType(TCursorType::Keyset);
  qryFilial->SetCacheSize(1);
  qryFilial->SetMaxRecords(0);
  qryFilial->SetPrepared(false);
  // Must be on before the SQL is assigned, because the parameters P_CDFILIAL and P_TCDFILIAL are
  // picked out of the text at that moment.
  qryFilial->SetParamCheck(true);
  qryFilial->SetCachedUpdates(false);
  // One statement serves two uses. With P_TCDFILIAL = 'T' the second condition holds for every row
  // and all branches come back; with another value only the branch equal to P_CDFILIAL does, or no
  // row if there is none.
  qryFilial->SQL().Assign({"SELECT CDFILIAL, NMFILIAL", "  FROM FILIAL",
                           " WHERE (CDFILIAL = :P_CDFILIAL)", "    OR ('T' = :P_TCDFILIAL)"});
  // The query's fields are named after the query, the data set they serve is its inner one.
  qryFilialCDFILIAL = NewField<TADOIBStringField>(this, qryFilial->Query(), "CDFILIAL", 4, "Código");
  qryFilialCDFILIAL->SetName("qryFilialCDFILIAL");
  qryFilialCDFILIAL->SetRequired(true);
  qryFilialCDFILIAL->SetDisplayWidth(6);
  qryFilialCDFILIAL->SetEditMask(kBranchMask);
  qryFilialNMFILIAL = NewField<TADOIBStringField>(this, qryFilial->Query(), "NMFILIAL", 30, "Nome");
  qryFilialNMFILIAL->SetName("qryFilialNMFILIAL");
  dtsFilial = NewComponent<TDataSource>(this, "dtsFilial");
  dtsFilial->SetDataSet(qryFilial->Query());
  qryFilial->SetDataSource(dtsFilial);

  // The rows offered by btpCia: the user sees the short code and the name, while the key CDCIA
  // stays hidden in the row.
  cdsPesqCia = NewComponent<TClientDataSet>(this, "cdsPesqCia");
  cdsPesqCiaCDCIA = NewHiddenField<TStringField>(this, cdsPesqCia, "CDCIA", 4);
  cdsPesqCiaSGCIA = NewField<TStringField>(this, cdsPesqCia, "SGCIA", 5, "Sigla");
  cdsPesqCiaNMCIA = NewField<TStringField>(this, cdsPesqCia, "NMCIA", 50, "Nome");
  dtsPesqCia = NewComponent<TDataSource>(this, "dtsPesqCia");
  dtsPesqCia->SetDataSet(cdsPesqCia);

  cdsPesqVoo = NewComponent<TClientDataSet>(this, "cdsPesqVoo");
  cdsPesqVooCDFILIAL = NewHiddenField<TStringField>(this, cdsPesqVoo, "CDFILIAL", 4);
  cdsPesqVooCDCIA = NewHiddenField<TStringField>(this, cdsPesqVoo, "CDCIA", 4);
  cdsPesqVooNRVOO = NewField<TStringField>(this, cdsPesqVoo, "NRVOO", 5, "Vôo");
  cdsPesqVooNRVOO->SetDisplayWidth(8);
  dtsPesqVoo = NewComponent<TDataSource>(this, "dtsPesqVoo");
  dtsPesqVoo->SetDataSet(cdsPesqVoo);

  cdsPesqTrecho = NewComponent<TClientDataSet>(this, "cdsPesqTrecho");
  cdsPesqTrechoCDFILIAL = NewField<TStringField>(this, cdsPesqTrecho, "CDFILIAL", 4);
  cdsPesqTrechoCDCIA = NewField<TStringField>(this, cdsPesqTrecho, "CDCIA", 4);
  cdsPesqTrechoNRVOO = NewField<TStringField>(this, cdsPesqTrecho, "NRVOO", 5);
  cdsPesqTrechoCDTRECHO = NewField<TStringField>(this, cdsPesqTrecho, "CDTRECHO", 4);
  cdsPesqTrechoTRECHO = NewField<TStringField>(this, cdsPesqTrecho, "TRECHO", 13);
  cdsPesqTrechoTRECHO->SetReadOnly(true);
  dtsPesqTrecho = NewComponent<TDataSource>(this, "dtsPesqTrecho");
  dtsPesqTrecho->SetDataSet(cdsPesqTrecho);

  // The hidden keys are not spare: branch, airline, flight, leg, class, service and date of the
  // current row are the seven arguments with which GetSubGrupo reads its subgroups. Dropping one
  // breaks ArgumentosSubGrupo.
  cdsServico = NewComponent<TClientDataSet>(this, "cdsServico");
  cdsServicoCDFILIAL = NewHiddenField<TStringField>(this, cdsServico, "CDFILIAL", 4);
  cdsServicoCDFILIAL->SetDisplayWidth(6);
  cdsServicoCDFILIAL->SetEditMask(kBranchMask);
  cdsServicoCDCIA = NewHiddenField<TStringField>(this, cdsServico, "CDCIA", 4);
  cdsServicoNRVOO = NewHiddenField<TStringField>(this, cdsServico, "NRVOO", 5);
  cdsServicoCDTRECHO = NewHiddenField<TStringField>(this, cdsServico, "CDTRECHO", 4);
  cdsServicoDTVOO = NewHiddenField<TDateTimeField>(this, cdsServico, "DTVOO");
  cdsServicoCDSERVICO = NewHiddenField<TStringField>(this, cdsServico, "CDSERVICO", 10);
  cdsServicoCDARVPROD = NewField<TStringField>(this, cdsServico, "CDARVPROD", 20, "Código");
  cdsServicoNMPRODUTO = NewField<TStringField>(this, cdsServico, "NMPRODUTO", 50, "Descrição");
  cdsServicoNMPRODUTO->SetDisplayWidth(20);
  cdsServicoSGCLASSE = NewField<TStringField>(this, cdsServico, "SGCLASSE", 5, "Classe");
  cdsServicoCDCLASSE = NewHiddenField<TStringField>(this, cdsServico, "CDCLASSE", 4);
  // The 0 only fills the size's place so that the label can be passed; it sets no size.
  cdsServicoQTSERVPREVPROD = NewField<TFloatField>(this, cdsServico, "QTSERVPREVPROD", 0, "Quantidade");
  dtsServico = NewComponent<TDataSource>(this, "dtsServico");
  dtsServico->SetDataSet(cdsServico);

  // The subgroups of the current service only: the list is read again when the subgroup page opens
  // and whenever the service changes while that page is shown. A posted row is sent to the server
  // at once by cdsSubGrupoAfterPost.
  cdsSubGrupo = NewComponent<TClientDataSet>(this, "cdsSubGrupo");
  cdsSubGrupoCDFILIAL = NewHiddenField<TStringField>(this, cdsSubGrupo, "CDFILIAL", 4);
  cdsSubGrupoCDCIA = NewHiddenField<TStringField>(this, cdsSubGrupo, "CDCIA", 4);
  cdsSubGrupoNRVOO = NewHiddenField<TStringField>(this, cdsSubGrupo, "NRVOO", 5);
  cdsSubGrupoCDTRECHO = NewHiddenField<TStringField>(this, cdsSubGrupo, "CDTRECHO", 4);
  cdsSubGrupoCDCLASSE = NewHiddenField<TStringField>(this, cdsSubGrupo, "CDCLASSE", 4);
  cdsSubGrupoDTVOO = NewHiddenField<TDateTimeField>(this, cdsSubGrupo, "DTVOO");
  cdsSubGrupoCDSERVICO = NewHiddenField<TStringField>(this, cdsSubGrupo, "CDSERVICO", 10);
  cdsSubGrupoCDSUBGRUPO = NewHiddenField<TStringField>(this, cdsSubGrupo, "CDSUBGRUPO", 10);
  cdsSubGrupoCDARVPROD = NewField<TStringField>(this, cdsSubGrupo, "CDARVPROD", 20, "Código");
  cdsSubGrupoNMPRODUTO = NewField<TStringField>(this, cdsSubGrupo, "NMPRODUTO", 50, "Descrição");
  cdsSubGrupoVRPROPAXPROD = NewHiddenField<TFloatField>(this, cdsSubGrupo, "VRPROPAXPROD");
  cdsSubGrupoVRLOADSGPROD = NewHiddenField<TFloatField>(this, cdsSubGrupo, "VRLOADSGPROD");
  cdsSubGrupoQTSUBGRUPPROD = NewHiddenField<TFloatField>(this, cdsSubGrupo, "QTSUBGRUPPROD");
  // What this number means depends on IDPROPSGPROD. Type "4" needs a value from 0 to 100, so 100
  // passes and 100.5 is refused; types "2" and "5" need some value; types "1" and "3" are not
  // checked and cannot be typed into.
  cdsSubGrupoCONFIGSUBGRUPO = NewField<TFloatField>(this, cdsSubGrupo, "CONFIGSUBGRUPO", 0, "Configuração");
  // Stores a one-character code, "1" to "5", that the user never sees: the field's text events
  // turn "3" into "Prop. Variável" and back.
  cdsSubGrupoIDPROPSGPROD = NewHiddenField<TStringField>(this, cdsSubGrupo, "IDPROPSGPROD", 1);
  // The field is hidden, but the subgroup grid adds a column for it by name, and the label is
  // meant for that column's heading.
  cdsSubGrupoIDPROPSGPROD->SetDisplayLabel("Proporção");
  dtsSubGrupo = NewComponent<TDataSource>(this, "dtsSubGrupo");
  dtsSubGrupo->SetDataSet(cdsSubGrupo);
}

void TfrmManCheckListAb::CreateFilter() {
  panFiltro = NewControl<TPanel>(this, "panFiltro", this);
  panFiltro->SetBounds(0, 28, 528, 66);
  panFiltro->SetAlign(alTop);
  panFiltro->SetBevelInner(bvRaised);
  panFiltro->SetBevelOuter(bvLowered);
  panFiltro->SetTabOrder(3);

  // Branch and date have a panel of their own inside the filter, so that leaving the pair raises
  // panFiliDataExit while the focus may still be within panFiltro. The enabling rules also treat
  // both panels separately.
  panFiliData = NewControl<TPanel>(this, "panFiliData", panFiltro);
  panFiliData->SetBounds(2, 2, 524, 30);
  panFiliData->SetAlign(alTop);
  panFiliData->SetBevelOuter(bvNone);
  panFiliData->SetTabOrder(0);

  lblFilial = NewCaption(this, "lblFilial", panFiliData, 6, 11, "Filial");
  medFilial = NewControl<TMaskEdit>(this, "medFilial", panFiliData);
  medFilial->SetBounds(48, 8, 52, 21);
  medFilial->SetEditMask(kBranchMask);
  medFilial->SetMaxLength(4);
  medFilial->SetColor(clInfoBk);
  medFilial->SetTabOrder(0);
  btpFilial = NewLookup(this, "btpFilial", panFiliData, 103, 8, medFilial, "Fillial", dtsFilial,
                        "Não há filial cadastrada.");
  edtFilial = NewControl<TEdit>(this, "edtFilial", panFiliData);
  edtFilial->SetBounds(130, 8, 261, 21);
  // For display only: disabled, it takes neither typing nor focus.
  edtFilial->SetEnabled(false);
  edtFilial->SetColor(clBtnFace);
  edtFilial->SetTabOrder(2);
  lblData = NewCaption(this, "lblData", panFiliData, 396, 11, "Data");
  depData = NewControl<TDateEditPlus>(this, "depData", panFiliData);
  depData->SetBounds(431, 8, 89, 21);
  depData->SetColor(clInfoBk);
  depData->SetValidDateColor(clBlue);
  depData->SetSaveTime(false);
  depData->NomeSemana().Assign({"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"});
  depData->SetTabOrder(3);

  lblCiaVooTrecho = NewCaption(this, "lblCiaVooTrecho", panFiltro, 6, 38, "Cia/Vôo/Trecho");
  medCia = NewControl<TMaskEdit>(this, "medCia", panFiltro);
  medCia->SetBounds(107, 35, 54, 21);
  medCia->SetEditMask(kAirlineMask);
  medCia->SetMaxLength(5);
  medCia->SetColor(clInfoBk);
  // The orders 1, 3 and 5 of the row's inputs leave 2 and 4 to btpCia and btpVoo, which are
  // created in between.
  medCia->SetTabOrder(1);
  btpCia = NewLookup(this, "btpCia", panFiltro, 166, 35, medCia, "Companhia", dtsPesqCia,
                     "Não há companhia com previsão de passageiros para a data informada.");
  MedVoo = NewControl<TMaskEdit>(this, "MedVoo", panFiltro);
  MedVoo->SetBounds(192, 35, 54, 21);
  MedVoo->SetColor(clInfoBk);
  MedVoo->SetTabOrder(3);
  btpVoo = NewLookup(this, "btpVoo", panFiltro, 251, 35, MedVoo, "Vôo", dtsPesqVoo,
                     "Não há vôo com previsão de passageiros para a data informada.");
  cbbTrecho = NewControl<TComboBox>(this, "cbbTrecho", panFiltro);
  cbbTrecho->SetBounds(278, 35, 245, 21);
  // Only a listed leg can be chosen, so there is no free text to check.
  cbbTrecho->SetStyle(csDropDownList);
  cbbTrecho->SetColor(clInfoBk);
  cbbTrecho->SetItemHeight(13);
  cbbTrecho->SetTabOrder(5);
}

void TfrmManCheckListAb::CreatePages() {
  // Starts at 94, where the filter panel ends (top 28 plus height 66).
  pgcPadrao->SetBounds(0, 94, 528, 217);
  tshPadrao->SetCaption("Serviço");
  tshPadrao->SetTabVisible(true);
  panDbgPadrao->SetBounds(0, 0, 520, 189);
  scbFolhaDados->SetBounds(0, 0, 514, 183);
  dbgPadrao->SetBounds(0, 0, 514, 183);
  // Bound to dtsServico and not to dtsPadrao, because dtsPadrao moves to the subgroups when the
  // page changes and this grid must go on showing services.
  dbgPadrao->SetDataSource(dtsServico);
  dbgPadrao->SetReadOnly(true);
  AddColumn(dbgPadrao, "CDARVPROD", 100);
  AddColumn(dbgPadrao, "NMPRODUTO", 200);
  AddColumn(dbgPadrao, "SGCLASSE");
  AddColumn(dbgPadrao, "QTSERVPREVPROD", 60);

  tshSubGrupo = NewComponent<TTabSheet>(this, "tshSubGrupo");
  // A sheet becomes a page by being given its page control; the panel below is then placed inside
  // it.
  tshSubGrupo->SetPageControl(pgcPadrao);
  tshSubGrupo->SetCaption("Sub-Grupo");
  tshSubGrupo->SetImageIndex(1);
  // No service is listed yet, so there is no subgroup to show; the enabling rules take over
  // once the list changes state.
  tshSubGrupo->SetEnabled(false);
  panSubGrupo = NewControl<TPanel>(this, "panSubGrupo", tshSubGrupo, alClient);
  panSubGrupo->SetBevelInner(bvLowered);
  panSubGrupo->SetBevelOuter(bvNone);
  panSubGrupo->SetBorderWidth(2);
  scbSubGrupo = NewControl<TScrollBox>(this, "scbSubGrupo", panSubGrupo, alClient);
  scbSubGrupo->SetBorderStyle(bsNone);

  // The navigator takes what the client area leaves below the pages' designed bottom, so
  // that the pages keep their designed height within the platform's window frame.
  panNavigator->SetHeight(ClientHeight() - kNavigatorTop);
  panNavigator->SetWidth(528);
  // Follows the service on both pages, so on the subgroup page it tells whose subgroups are
  // listed.
  dbtNome->SetDataSource(dtsServico);
  dbtNome->SetDataField("NMPRODUTO");
  // The navigator moves through services even while subgroups are shown. Such a move first posts a
  // subgroup row in edit and then reads the new service's subgroups, through the scroll events of
  // cdsServico.
  dbnPadrao->SetDataSource(dtsServico);
  dbnPadrao->SetHints({});
  // The services come from the leg's plan and are never added or removed here.
  dbnPadrao->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});

  mnuServico = NewComponent<TMenuItem>(this, "mnuServico");
  mnuServico->SetCaption("Serviço");
  mnuServico->SetChecked(true);
  mnuSubGrupo = NewComponent<TMenuItem>(this, "mnuSubGrupo");
  mnuSubGrupo->SetCaption("Sub-Grupo");
  mnuSubGrupo->SetChecked(false);
  // Matches the disabled sheet; dtsPadraoStateChange later keeps the two equal.
  mnuSubGrupo->SetEnabled(false);
  N1 = NewComponent<TMenuItem>(this, "N1");
  N1->SetCaption("-");
  // Positions 0 to 2 put the page switches and their separator ahead of the items already in the
  // menu.
  mnuOperacao->Insert(0, mnuServico);
  mnuOperacao->Insert(1, mnuSubGrupo);
  mnuOperacao->Insert(2, N1);

  // Kept at the end because dtsPadraoStateChange uses the subgroup sheet and its menu item, which
  // must exist if the switch raises it.
  dtsPadrao->SetDataSet(cdsServico);
}

void TfrmManCheckListAb::CreateSubGroupGrid() {
  dbgSubGrupo = NewControl<TDBGrid>(this, "dbgSubGrupo", scbSubGrupo, alClient);
  dbgSubGrupo->SetBorderStyle(bsNone);
  dbgSubGrupo->SetColor(clInfoBk);
  dbgSubGrupo->SetDataSource(dtsSubGrupo);
  // dgEditing lets cells be changed in place, and dgTabs makes Tab move between cells instead of
  // leaving the grid. Inserting and deleting rows is stopped by the data set's events, not by
  // these options.
  dbgSubGrupo->SetOptions({dgEditing, dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                           dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit});
  TFont& titleFont = dbgSubGrupo->TitleFont();
  titleFont.SetName("MS Sans Serif");
  titleFont.SetHeight(-11);
  titleFont.SetColor(clWindowText);
  titleFont.SetCharset(DEFAULT_CHARSET);
  titleFont.SetStyle({});
  AddColumn(dbgSubGrupo, "CDARVPROD");
  AddColumn(dbgSubGrupo, "NMPRODUTO", 200);
  // Its pick list starts empty and is filled from the message catalogue each time cdsSubGrupo
  // opens with rows. This column and the next are looked up by field name, so they may be moved
  // but not removed.
  AddColumn(dbgSubGrupo, "IDPROPSGPROD", 80);
  TColumn* parameter = AddColumn(dbgSubGrupo, "CONFIGSUBGRUPO", 70);
  // Set explicitly because a numeric field would otherwise align to the right.
  parameter->SetAlignment(taLeftJustify);
  // Only a starting value: RegraBotao keeps the button for type "3" and removes it for the others.
  // The style also decides whether F9 opens the proportion screen.
  parameter->SetButtonStyle(cbsEllipsis);
}

void TfrmManCheckListAb::CreateCatalogue() {
  // Each row is a key, a bar and a text; the code asks for the key, so a key must not change
  // alone. The texts of prop_1 to prop_5 must also differ from one another, since a picked text is
  // turned back into the first code that matches: if rows 2 and 5 read the same, picking 5 would
  // store "2".
  msgPadrao->Items().Assign({
      "Excl|Confirma exclusão?",
      "fil_dev|Filial deve ser informada.",
      "fil_n_cad|Filial não cadastrada.",
      "dt_dev|Data deve ser informada.",
      "cia_dev|Companhia deve ser informada.",
      "cia_n_cad|Companhia não cadastrada.",
      "voo_dev|Vôo deve ser informado.",
      "voo_n_cad|Vôo não cadastrado.",
      "tre_dev|Trecho deve ser informado.",
      "prop_1|1 por Pax",
      "prop_2|Prop. Fixa",
      "prop_3|Prop. Variável",
      "prop_4|Loading",
      "prop_5|Qtde. Fixa",
      "vl_deve|Valor de Loading deve ser informado.",
      "vl<100|Valor de Loading deve estar entre 0 e 100",
      "qt_deve|Quantidade deve ser informada.",
      "Grava|Confirma gravação das alterações em edição ?",
  });
}

void TfrmManCheckListAb::WireEvents() {
  // The handlers capture the form itself, which owns the components they are attached to. Events
  // of dtsPadrao and dbgPadrao are not bound here; their handlers extend those of the base screen.
  netManCHeckListAb->BeforeConnect = [this](TObject* s) { netManCHeckListAbBeforeConnect(s); };
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };

  medFilial->OnChange = [this](TObject* s) { medFilialChange(s); };
  medFilial->OnExit = [this](TObject* s) { medFilialExit(s); };
  // The flag is passed on by reference, so what the handler writes to it reaches the button.
  btpFilial->OnBeforePesq = [this](TObject* s, bool& f) { btpFilialBeforePesq(s, f); };
  btpFilial->OnAfterPesq = [this](TObject* s) { btpFilialAfterPesq(s); };
  depData->OnChange = [this](TObject* s) { depDataChange(s); };
  depData->OnExit = [this](TObject* s) { depDataExit(s); };
  panFiliData->OnExit = [this](TObject* s) { panFiliDataExit(s); };
  medCia->OnChange = [this](TObject* s) { medCiaChange(s); };
  medCia->OnExit = [this](TObject* s) { medCiaExit(s); };
  btpCia->OnBeforePesq = [this](TObject* s, bool& f) { btpCiaBeforePesq(s, f); };
  btpCia->OnAfterPesq = [this](TObject* s) { btpCiaAfterPesq(s); };
  MedVoo->OnChange = [this](TObject* s) { MedVooChange(s); };
  MedVoo->OnEnter = [this](TObject* s) { MedVooEnter(s); };
  MedVoo->OnExit = [this](TObject* s) { MedVooExit(s); };
  btpVoo->OnBeforePesq = [this](TObject* s, bool& f) { btpVooBeforePesq(s, f); };
  btpVoo->OnAfterPesq = [this](TObject* s) { btpVooAfterPesq(s); };
  cbbTrecho->OnEnter = [this](TObject* s) { cbbTrechoEnter(s); };
  panFiltro->OnEnter = [this](TObject* s) { panFiltroEnter(s); };
  panFiltro->OnExit = [this](TObject* s) { panFiltroExit(s); };

  pgcPadrao->OnChange = [this](TObject* s) { pgcPadraoChange(s); };
  mnuServico->OnClick = [this](TObject* s) { mnuServicoClick(s); };
  mnuSubGrupo->OnClick = [this](TObject* s) { mnuSubGrupoClick(s); };
  // These two work as a pair: the first can stop the move by raising an exception while the old
  // service is still current, the second reads the subgroups of the new one.
  cdsServico->BeforeScroll = [this](TDataSet* d) { cdsServicoBeforeScroll(d); };
  cdsServico->AfterScroll = [this](TDataSet* d) { cdsServicoAfterScroll(d); };

  cdsSubGrupo->AfterOpen = [this](TDataSet* d) { cdsSubGrupoAfterOpen(d); };
  cdsSubGrupo->BeforeInsert = [this](TDataSet* d) { cdsSubGrupoBeforeInsert(d); };
  cdsSubGrupo->BeforeDelete = [this](TDataSet* d) { cdsSubGrupoBeforeDelete(d); };
  // Checks come before the post and the server save after it, so a refused row never reaches the
  // server. When the save fails, the handler corrects the button and passes the exception on.
  cdsSubGrupo->BeforePost = [this](TDataSet* d) { cdsSubGrupoBeforePost(d); };
  cdsSubGrupo->AfterPost = [this](TDataSet* d) { cdsSubGrupoAfterPost(d); };
  cdsSubGrupo->AfterCancel = [this](TDataSet* d) { cdsSubGrupoAfterCancel(d); };
  cdsSubGrupo->AfterScroll = [this](TDataSet* d) { cdsSubGrupoAfterScroll(d); };
  // Changing the type empties the parameter. Going from "4" with 50 to "5" leaves no value, and
  // the post is refused until a quantity is entered.
  cdsSubGrupoIDPROPSGPROD->OnChange = [this](TField* f) { cdsSubGrupoIDPROPSGPRODChange(f); };
  cdsSubGrupoIDPROPSGPROD->OnGetText = [this](TField* f, std::string& t, bool d) {
    cdsSubGrupoIDPROPSGPRODGetText(f, t, d);
  };
  // The reverse of the display event above. A text that matches no catalogue row leaves the stored
  // code as it was.
  cdsSubGrupoIDPROPSGPROD->OnSetText = [this](TField* f, const std::string& t) {
    cdsSubGrupoIDPROPSGPRODSetText(f, t);
  };
  dbgSubGrupo->OnDrawColumnCell = [this](TObject* s, const TRect& r, int c, TColumn* col,
                                         TGridDrawState st) {
    dbgSubGrupoDrawColumnCell(s, r, c, col, st);
  };
  // The same action as F9 on the parameter cell.
  dbgSubGrupo->OnEditButtonClick = [this](TObject* s) { dbgSubGrupoEditButtonClick(s); };
  // Both key events are needed: Delete yields no character, so only this one can stop it, while
  // typed characters are stopped in the next. Setting the key to 0 swallows it, hence the
  // references.
  dbgSubGrupo->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { dbgSubGrupoKeyDown(s, k, sh); };
  dbgSubGrupo->OnKeyPress = [this](TObject* s, char32_t& k) { dbgSubGrupoKeyPress(s, k); };
  // Unlike the others this handler answers with a value: a text where the key opens the proportion
  // screen, an empty text where it does nothing, and no value for the rest. Keep it in step with
  // dbgSubGrupoKeyDown when a key rule changes.
  dbgSubGrupo->OnDescribeKey = [this](const TKeyStroke& k) { return dbgSubGrupoDescribeKey(k); };
}

}  // namespace mac
