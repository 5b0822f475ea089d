#pragma once
// The host's main window: the MDI parent of the module's screens, with the menu that opens
// the loaded module and the command that leaves the host.
#include <functional>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace mac::hostapp {

inline constexpr const char* kMainWindowCaption = "Planejamento de Bordo";

class TfrmPrincipal : public TForm {
public:
  explicit TfrmPrincipal(TComponent* owner);

  TMainMenu* mnuPrincipal;
  TMenuItem* mnuModulos;
  TMenuItem* mnuManCheckList;  // opens the loaded module (its IniProc)
  TMenuItem* mnuSair;

  // What the module's menu item does; set by the host once the module is loaded.
  std::function<void()> OpenModule;

private:
  void mnuManCheckListClick(TObject* Sender);
  // Leaves the host: the open screens are asked to close first, then the main window closes,
  // which ends the application's event loop.
  void mnuSairClick(TObject* Sender);
};

}  // namespace mac::hostapp
