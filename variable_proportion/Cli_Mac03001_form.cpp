// MAC03001 as designed: form properties, components in their declaration order, the
// message catalogue and the binding of the handlers.
#include "checklist/Cli_Mac03000.h"
#include "host/NewComponent.h"
#include "host/StandardGlyphs.h"
#include "variable_proportion/Cli_Mac03001.h"

namespace mac {

namespace {

// The field name is set before the field joins its data set, so it already names its column when
// attached. The owner is the form, not the data set, so component names must be unique across the
// form: QTPAXINI exists in two data sets and is told apart by the prefix.
template <typename F>
F* NewField(TComponent* owner, const char* name, TDataSet* dataSet, const char* fieldName) {
  F* field = NewComponent<F>(owner, name);
  field->SetFieldName(fieldName);
  field->SetDataSet(dataSet);
  return field;
}

// A negative height measures the characters alone, without internal leading: 11 pixels at 96 dpi
// is 11 * 72 / 96, about 8 points. An empty style set gives plain text.
void SetFont(TFont& font, TFontStyles style) {
  font.SetName("MS Sans Serif");
  font.SetHeight(-11);
  font.SetColor(clWindowText);
  font.SetCharset(DEFAULT_CHARSET);
  font.SetStyle(style);
}

}  // namespace

// The base constructor has already built the panels and label adjusted here. The widths must add
// up: the group box takes 341 of the 396 client pixels and the menu panel starts at 341, leaving
// it 55. Components are created before events are bound, because binding dereferences them; it
// also means no handler of this form runs during setup.
TfrmPropSGProd::TfrmPropSGProd(TComponent* owner) : TfrmRotiGeral(owner) {
  SetName("frmPropSGProd");
  SetCaption("Proporção Variável  de SubGrupo");
  SetPosition(poDesigned);
  SetBounds(519, 119, Width(), Height());
  SetClientWidth(396);
  SetClientHeight(142);
  lblCodTela->SetCaption("MAC03001");
  grbDadosRel->SetWidth(341);
  grbDadosRel->SetHeight(142);
  panMenu->SetLeft(341);
  panMenu->SetHeight(142);
  panHelp->SetTop(97);
  CreateComponents();
  BindEvents();
}

void TfrmPropSGProd::CreateComponents() {
  dbdServico = NewControl<TDBText>(this, "dbdServico", grbDadosRel);
  dbdServico->SetBounds(10, 10, 320, 17);
  // The checklist form must exist before this one is constructed, since its data source is read
  // here.
  dbdServico->SetDataSource(frmManCheckListAb->dtsSubGrupo);
  dbdServico->SetDataField("NMPRODUTO");
  SetFont(dbdServico->Font(), {fsBold});
  // Stops the group box font from replacing the bold one just set.
  dbdServico->SetParentFont(false);

  dbgPropVarSG = NewControl<TDBGrid>(this, "dbgPropVarSG", grbDadosRel, alBottom);
  // Leaves a 2 pixel margin inside the 341 by 142 group box: 2 + 337 = 339 and 39 + 101 = 140.
  dbgPropVarSG->SetBounds(2, 39, 337, 101);
  dbgPropVarSG->SetTabOrder(0);
  dbgPropVarSG->SetColor(clInfoBk);
  dbgPropVarSG->SetOptions({dgEditing, dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                            dgConfirmDelete, dgCancelOnExit});
  SetFont(dbgPropVarSG->TitleFont(), {});

  dtsPropVarSG = NewComponent<TDataSource>(this, "dtsPropVarSG");

  cdsPropVarSG = NewComponent<TClientDataSet>(this, "cdsPropVarSG");
  cdsPropVarSGCDSERVICO =
      NewField<TStringField>(this, "cdsPropVarSGCDSERVICO", cdsPropVarSG, "CDSERVICO");
  cdsPropVarSGCDSERVICO->SetSize(10);
  // The two code fields stay in each row but out of view; users edit only the three quantities.
  cdsPropVarSGCDSERVICO->SetVisible(false);
  cdsPropVarSGCDSUBGRUPO =
      NewField<TStringField>(this, "cdsPropVarSGCDSUBGRUPO", cdsPropVarSG, "CDSUBGRUPO");
  cdsPropVarSGCDSUBGRUPO->SetSize(10);
  cdsPropVarSGCDSUBGRUPO->SetVisible(false);
  cdsPropVarSGQTPAXINI =
      NewField<TFloatField>(this, "cdsPropVarSGQTPAXINI", cdsPropVarSG, "QTPAXINI");
  cdsPropVarSGQTPAXINI->SetDisplayLabel("Pax Inicial");
  cdsPropVarSGQTPAXFIN =
      NewField<TFloatField>(this, "cdsPropVarSGQTPAXFIN", cdsPropVarSG, "QTPAXFIN");
  cdsPropVarSGQTPAXFIN->SetDisplayLabel("Pax Final");
  cdsPropVarSGQTSUBGRUPO =
      NewField<TFloatField>(this, "cdsPropVarSGQTSUBGRUPO", cdsPropVarSG, "QTSUBGRUPO");
  cdsPropVarSGQTSUBGRUPO->SetDisplayLabel("Quantidade");
  dtsPropVarSG->SetDataSet(cdsPropVarSG);
  dbgPropVarSG->SetDataSource(dtsPropVarSG);

  // Explicit columns fix which fields appear and in what order. They set no titles, so the
  // headings come from the display labels above.
  TColumn* paxIni = dbgPropVarSG->Columns().Add();
  paxIni->SetFieldName("QTPAXINI");
  paxIni->SetWidth(75);
  TColumn* paxFin = dbgPropVarSG->Columns().Add();
  paxFin->SetFieldName("QTPAXFIN");
  paxFin->SetWidth(72);
  dbgPropVarSG->Columns().Add()->SetFieldName("QTSUBGRUPO");

  sbtExcluir = NewControl<TButtonFlat>(this, "sbtExcluir", panMenu);
  sbtExcluir->SetBounds(10, 68, 40, 21);
  sbtExcluir->SetFlat(true);
  sbtExcluir->SetCaption("");
  sbtExcluir->SetHint("Excluir");
  sbtExcluir->SetParentShowHint(false);
  sbtExcluir->SetShowHint(true);
  sbtExcluir->SetGlyph(WasteBinGlyph());
  sbtExcluir->SetNumGlyphs(2);

  cdsVdQtPax = NewComponent<TClientDataSet>(this, "cdsVdQtPax");
  cdsVdQtPaxQTPAXINI = NewField<TFloatField>(this, "cdsVdQtPaxQTPAXINI", cdsVdQtPax, "QTPAXINI");
  cdsVdQtPaxQTPAXFIN = NewField<TFloatField>(this, "cdsVdQtPaxQTPAXFIN", cdsVdQtPax, "QTPAXFIN");

  // Nothing is loaded yet: the state rule gives both buttons off.
  sbtConfirma->SetEnabled(false);
  sbtExcluir->SetEnabled(false);

  // Each entry is a key, a bar and the text. Adjacent literals join, so a wrapped message must
  // have no comma at the break: these nine literals make seven entries.
  msgPadrao->Items().Assign({
      "Excl|Confirma exclusão ?",
      "qtini_dev|Quantidade inicial de passageiros deve ser informada.",
      "qtfin_dev|Quantidade final de passageiros deve ser informada.",
      "qt_dev|Quantidade deve ser informada.",
      "qtpax_j_cad|Já existe quantidade de subgrupos cadastrada para o intervalo de passageiros "
      "informado.",
      "pxini>pxfin|Quantidade de passageiros inicial deve ser menor que quantidade  de "
      "passageiros final.",
      "Grava|Confirma gravação do intervalo de passageiros em edição ?",
  });
}

void TfrmPropSGProd::BindEvents() {
  // The handlers capture the form itself, so they are valid only while it lives. The reference
  // parameter lets the handler veto closing.
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  dtsPropVarSG->OnStateChange = [this](TObject* s) { dtsPropVarSGStateChange(s); };
  cdsPropVarSG->AfterInsert = [this](TDataSet* d) { cdsPropVarSGAfterInsert(d); };
  cdsPropVarSG->BeforePost = [this](TDataSet* d) { cdsPropVarSGBeforePost(d); };
  cdsPropVarSG->AfterPost = [this](TDataSet* d) { cdsPropVarSGAfterPost(d); };
  // Deleting shares the post handler, so any change to it affects both operations.
  cdsPropVarSG->AfterDelete = [this](TDataSet* d) { cdsPropVarSGAfterPost(d); };
  dbgPropVarSG->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) {
    dbgPropVarSGKeyDown(s, k, sh);
  };
  dbgPropVarSG->OnKeyPress = [this](TObject* s, char32_t& k) { dbgPropVarSGKeyPress(s, k); };
  dbgPropVarSG->OnDescribeKey = [this](const TKeyStroke& k) { return dbgPropVarSGDescribeKey(k); };
  sbtConfirma->OnClick = [this](TObject* s) { sbtConfirmaClick(s); };
  sbtExcluir->OnClick = [this](TObject* s) { sbtExcluirClick(s); };
}

}  // namespace mac
