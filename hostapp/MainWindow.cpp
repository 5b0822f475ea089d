/*
 * Builds the main window with its menu and connects the two commands. The module item calls the
 * OpenModule callback that the host supplies, and the exit item goes through LeaveHost, the same
 * path as the host's leave key.
 */
#include "hostapp/MainWindow.h"

#include "hostapp/HostInput.h"

namespace mac::hostapp {

TfrmPrincipal::TfrmPrincipal(TComponent* owner)
    : TForm(owner),
      mnuPrincipal(new TMainMenu(this)),
      mnuModulos(new TMenuItem(this)),
      mnuManCheckList(new TMenuItem(this)),
      mnuSair(new TMenuItem(this)) {
  SetName("frmPrincipal");
  SetCaption(kMainWindowCaption);
  SetFormStyle(fsMDIForm);
  SetWindowState(wsMaximized);
  SetBounds(0, 0, 1024, 768);

  mnuPrincipal->SetName("mnuPrincipal");
  SetMenu(mnuPrincipal);
  mnuModulos->SetName("mnuModulos");
  mnuModulos->SetCaption("&Módulos");
  mnuManCheckList->SetName("mnuManCheckList");
  mnuManCheckList->SetCaption("Manutenção Check List (&Abordagem)");
  mnuSair->SetName("mnuSair");
  mnuSair->SetCaption("&Sair");
  mnuPrincipal->Items().Add(mnuModulos);
  mnuModulos->Add(mnuManCheckList);
  mnuPrincipal->Items().Add(mnuSair);

  mnuManCheckList->OnClick = [this](TObject* s) { mnuManCheckListClick(s); };
  mnuSair->OnClick = [this](TObject* s) { mnuSairClick(s); };
}

void TfrmPrincipal::mnuManCheckListClick(TObject*) {
  // The callback is empty until the host sets it, and the item does nothing then.
  if (OpenModule) OpenModule();
}

// The result is not needed: when a screen stays open, LeaveHost has not closed this window.
void TfrmPrincipal::mnuSairClick(TObject*) { LeaveHost(); }

}  // namespace mac::hostapp
