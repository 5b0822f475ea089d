#include "hostapp/HostSession.h"

#include <algorithm>

#include "host/DBGeral.h"
#include "hostapp/LocalDatabaseSetup.h"
#include "platform/text/FormatSettings.h"

namespace mac::hostapp {
namespace {

// The newest visible form, other than the main window, that has not been asked to close yet.
TForm* NextOpenScreen(const TForm* mainWindow, const std::vector<TForm*>& asked) {
  const auto& forms = Application().Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (*it != mainWindow && (*it)->Visible() && std::find(asked.begin(), asked.end(), *it) == asked.end())
      return *it;
  return nullptr;
}

}  // namespace

HostSession::HostSession(const HostConfig& config) {
  HostContext context = config.Context;
  context.server_token = ReadServerToken(config.ServerTokenFile);
  CheckLocalDatabase(config.LocalDbPath);
  module_ = std::make_unique<LoadedModule>(config.ModulePath);

  SetHostContext(std::move(context));
  FormatSettings() = config.Locale;
  dataModule_ = std::make_unique<TdtmDBGeral>(nullptr, config.LocalDbPath.string());
  dtmDBGeral = dataModule_.get();

  Application().SetTitle(kMainWindowCaption);
  Application().CreateForm(mainWindow_);
  Application().SetMainForm(mainWindow_);
  mainWindow_->OpenModule = [this] { module_->IniProc(); };
  mainWindow_->Show();
}

HostSession::~HostSession() { Leave(); }

void HostSession::OpenModule() { Application().ClickMenuItem(mainWindow_->mnuManCheckList); }

void HostSession::Leave() {
  if (left_) return;
  left_ = true;
  // Each close is one input event, so a screen that frees itself is gone before the next,
  // and an exception from a close handler is reported like any other.
  std::vector<TForm*> asked;
  while (TForm* screen = NextOpenScreen(mainWindow_, asked)) {
    asked.push_back(screen);
    Application().RunEvent([screen] { screen->Close(); });
  }
  Application().FreeForms();
  mainWindow_ = nullptr;
  dtmDBGeral = nullptr;
  dataModule_.reset();
}

}  // namespace mac::hostapp
