// MAC03005 as designed: its components, their properties and the binding of its handlers.
#include "host/NewComponent.h"
#include "planner_tools/Cli_Mac03005.h"

namespace mac {

// The base constructor has to run first: this code uses members that the class itself does not
// declare, lblCodTela here and grbDadosRel, msgPadrao and sbtConfirma in CreateComponents.
TfrmGravaLista::TfrmGravaLista(TComponent* owner) : TfrmRotiGeral(owner) {
  SetName("frmGravaLista");
  SetPosition(poMainFormCenter);
  SetClientWidth(460);
  SetClientHeight(142);
  lblCodTela->SetCaption("MAC03005");
  CreateComponents();
}

void TfrmGravaLista::CreateComponents() {
  lblFormato = NewControl<TLabel>(this, "lblFormato", grbDadosRel);
  lblFormato->SetBounds(10, 16, 60, 13);
  lblFormato->SetCaption("Formato");
  cbbFormato = NewControl<TComboBox>(this, "cbbFormato", grbDadosRel);
  cbbFormato->SetBounds(80, 12, 100, 21);
  // This style lets the user pick an entry but not type one, so the format is one of the box's
  // entries or none.
  cbbFormato->SetStyle(csDropDownList);
  cbbFormato->SetColor(clInfoBk);
  cbbFormato->SetTabOrder(0);
  lblArquivo = NewControl<TLabel>(this, "lblArquivo", grbDadosRel);
  lblArquivo->SetBounds(10, 46, 60, 13);
  lblArquivo->SetCaption("Arquivo");
  edtArquivo = NewControl<TEdit>(this, "edtArquivo", grbDadosRel);
  edtArquivo->SetBounds(80, 42, 310, 21);
  edtArquivo->SetColor(clInfoBk);
  edtArquivo->SetTabOrder(1);
  lblAviso = NewControl<TLabel>(this, "lblAviso", grbDadosRel);
  lblAviso->SetBounds(10, 76, 380, 13);
  // An entry is a key, a '|' and its text.
  msgPadrao->Items().Assign({
      "arq_dev|Arquivo deve ser informado.",
      "baixado|O navegador baixa o arquivo.",
  });
  // Bound after the properties are set, so that the setup above cannot call cbbFormatoChange.
  cbbFormato->OnChange = [this](TObject* s) { cbbFormatoChange(s); };
  sbtConfirma->OnClick = [this](TObject* s) { sbtConfirmaClick(s); };
}

}  // namespace mac
