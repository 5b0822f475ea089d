/*
 * Builds the frame shared by the routine dialogs and ties the form's events to virtual methods.
 * The constructor makes each panel before the controls that sit on it, and a derived constructor
 * then adds its own to the finished frame. Opening and closing reach FormCreate and FormClose
 * through the bound handlers, so a dialog changes them by overriding.
 */
#include "host/FrmRotiGeral.h"

#include "host/CancelPendingEdits.h"
#include "host/NewComponent.h"

namespace mac {

namespace {
constexpr int kSidePanelWidth = 55;
constexpr int kCodeLabelWidth = 53;
}  // namespace

TfrmRotiGeral::TfrmRotiGeral(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetClientWidth(396);
  SetClientHeight(142);

  panMenu = NewControl<TPanel>(this, "panMenu", this, alRight);
  panMenu->SetWidth(kSidePanelWidth);
  lblCodTela = NewControl<TLabel>(this, "lblCodTela", panMenu);
  lblCodTela->SetAutoSize(false);
  lblCodTela->SetBounds(1, 4, kCodeLabelWidth, 13);

  panBotoes = NewControl<TPanel>(this, "panBotoes", panMenu);
  panBotoes->SetBounds(2, 20, kSidePanelWidth - 4, 46);
  panBotoes->SetBevelOuter(bvNone);
  // Buttons are 21 high, so tops 0 and 23 leave a gap of 2, and the second ends at 44 within the
  // panel's 46.
  sbtConfirma = AddButton("sbtConfirma", "OK", "Confirmar", 0);
  sbtFechar = AddButton("sbtFechar", "Fechar", "Fechar", 23);
  sbtFechar->OnClick = [this](TObject*) { Close(); };

  panHelp = NewControl<TPanel>(this, "panHelp", panMenu);
  panHelp->SetBounds(2, 97, kSidePanelWidth - 4, 43);
  panHelp->SetBevelOuter(bvLowered);

  // Takes the width the side panel leaves: 396 - 55 = 341.
  grbDadosRel = NewControl<TGroupBox>(this, "grbDadosRel", this, alClient);
  msgPadrao = NewComponent<TMessages>(this, "msgPadrao");

  // The lambdas make virtual calls when the event fires, so a derived override runs although the
  // binding is done here.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TButtonFlat* TfrmRotiGeral::AddButton(const char* name, const char* caption, const char* hint,
                                      int top) {
  auto* button = NewControl<TButtonFlat>(this, name, panBotoes);
  button->SetBounds(5, top, 40, 21);
  button->SetCaption(caption);
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

void TfrmRotiGeral::FormCreate(TObject*) {}

void TfrmRotiGeral::FormClose(TObject*, TCloseAction& Action) {
  CancelPendingEdits(*this);
  Action = caFree;
}

}  // namespace mac
