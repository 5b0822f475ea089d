#pragma once
// The dialog service on the terminal: message boxes and the lookup pick list run their own
// loop over the keys until answered; the busy indicator stays on screen while a call runs.
#include <memory>

#include "hostapp/BusyTicker.h"
#include "hostapp/HostInput.h"
#include "hostapp/tui/DialogBoxes.h"
#include "hostapp/tui/DialogHost.h"
#include "platform/ui/Dialogs.h"

namespace mac::hostapp::tui {

class TerminalDialogs : public TDialogService {
public:
  // limitSeconds: how long a call waits for the server, which the busy box shows;
  // clockDelay: when the box is first repainted with its clock (tests make it short).
  // input: the front end's, which routes the keys in a box.
  TerminalDialogs(DialogHost& host, HostInput& input, int limitSeconds,
                  std::chrono::milliseconds clockDelay = std::chrono::seconds(kBusyClockAfterSeconds))
      : host_(host), input_(input), limitSeconds_(limitSeconds), clockDelay_(clockDelay) {}

  TModalResult MessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  std::optional<int> PickList(const std::string& title, const std::vector<std::string>& columnTitles,
                              const TPickRows& rows) override;
  void BusyOn(int kind) override;
  void BusyOff() override;

private:
  DialogHost& host_;
  HostInput& input_;
  int limitSeconds_;
  std::chrono::milliseconds clockDelay_;
  int busyDepth_ = 0;
  std::unique_ptr<BusyTicker> ticker_;  // while the outermost busy box is up
};

}  // namespace mac::hostapp::tui
