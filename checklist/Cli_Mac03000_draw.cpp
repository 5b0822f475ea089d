// MAC03000's subgroup grid paints its data cells itself: its own background and selection
// colours, the product code through its mask and the proportion parameter in the form of its
// row's proportion type, right-aligned.
#include "checklist/Cli_Mac03000.h"

#include "platform/text/Convert.h"
#include "platform/text/EditMask.h"

namespace mac {

namespace {

constexpr int kMargem = 2;

enum class Alinhamento { Esquerda, Direita };

struct TextoCelula {
  std::string Texto;
  Alinhamento Lado = Alinhamento::Esquerda;
};

// The parameter's text by the proportion type of the row being drawn; a missing value counts
// as 0 under the two patterns.
TextoCelula TextoParametro(const std::string& tipo, const TField& parametro) {
  if (tipo == "1") return {" - ", Alinhamento::Direita};
  if (tipo == "2") return {FormatFloat("1:0", parametro.AsFloat()), Alinhamento::Direita};
  if (tipo == "3") return {};
  if (tipo == "4") return {FormatFloat("0.00%", parametro.AsFloat()), Alinhamento::Direita};
  if (tipo == "5") return {parametro.Text(), Alinhamento::Direita};
  return {parametro.Text(), Alinhamento::Esquerda};
}

}  // namespace

void TfrmManCheckListAb::dbgSubGrupoDrawColumnCell(TObject*, const TRect& Rect, int, TColumn* Column,
                                                   TGridDrawState State) {
  TCanvas& canvas = dbgSubGrupo->Canvas();
  canvas.Brush().SetColor(clInfoBk);
  canvas.FillRect(Rect);
  if (State.Contains(gdSelected)) {
    canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(Rect);
    canvas.Font().SetColor(clCaptionText);
  }

  TextoCelula celula;
  if (const TField* campo = Column ? Column->Field() : nullptr) {
    celula.Texto = campo->Text();
    if (campo->FieldName() == "CDARVPROD") celula.Texto = FormatMaskText(campo->EditMask(), campo->AsString());
    if (campo->FieldName() == "CONFIGSUBGRUPO")
      celula = TextoParametro(cdsSubGrupoIDPROPSGPROD->AsString(), *campo);
  }

  if (!celula.Texto.empty()) {
    const int x = celula.Lado == Alinhamento::Direita ? Rect.Right - canvas.TextWidth(celula.Texto) - kMargem
                                                      : Rect.Left + kMargem;
    canvas.TextOut(x, Rect.Top + kMargem, celula.Texto);
  }
  if (State.Contains(gdFocused)) canvas.DrawFocusRect(Rect);
}

}  // namespace mac
