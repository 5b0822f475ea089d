#pragma once
// One run of the host: the host context and format settings from the configuration, the
// local database handed to the host's data module, the loaded module and the main window.
#include <memory>

#include "hostapp/HostConfig.h"
#include "hostapp/MainWindow.h"
#include "hostapp/ModuleLoader.h"

namespace mac {
class TdtmDBGeral;
}

namespace mac::hostapp {

class HostSession {
public:
  // Throws ConfigError (token file), LocalDbError or ModuleLoadError; nothing is shown then.
  explicit HostSession(const HostConfig& config);
  // Leaves the host when that has not happened yet.
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  TfrmPrincipal& MainWindow() const { return *mainWindow_; }
  // The module's menu item, as the user picks it: IniProc runs as one input event, so an
  // exception from it is reported by the application.
  void OpenModule();
  // Closes every open screen (their OnClose runs, MAC03000's closes its connection), then
  // destroys the forms and the data module.
  void Leave();

private:
  std::unique_ptr<LoadedModule> module_;
  std::unique_ptr<TdtmDBGeral> dataModule_;
  TfrmPrincipal* mainWindow_ = nullptr;
  bool left_ = false;
};

}  // namespace mac::hostapp
