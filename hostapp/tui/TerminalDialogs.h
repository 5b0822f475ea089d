#pragma once
// The dialog service on the terminal: message boxes and the lookup pick list run their own
// loop over the keys until answered; the busy indicator stays on screen while a call runs.
#include "hostapp/tui/DialogHost.h"
#include "platform/ui/Dialogs.h"

namespace mac::hostapp::tui {

class TerminalDialogs : public TDialogService {
public:
  explicit TerminalDialogs(DialogHost& host) : host_(host) {}

  TModalResult MessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  std::optional<int> PickList(const std::string& title, const std::vector<std::string>& columnTitles,
                              const TPickRows& rows) override;
  void BusyOn(int kind) override;
  void BusyOff() override;

private:
  DialogHost& host_;
  int busyDepth_ = 0;
};

}  // namespace mac::hostapp::tui
