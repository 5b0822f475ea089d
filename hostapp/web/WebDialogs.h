#pragma once
// The dialog service in the browser: message boxes and the lookup pick list are boxes over
// the page, answered by their keys (the terminal's rules for them) or a click on a button
// or a row (F1 lists the keys over them, as everywhere); the busy indicator stays over the page while a call runs.
#include <memory>

#include "hostapp/BusyTicker.h"
#include "hostapp/HostInput.h"
#include "platform/ui/Dialogs.h"

namespace mac::hostapp::web {

class WebFrontEnd;

class WebDialogs : public TDialogService {
public:
  // input: the front end's, which routes the keys in a box; limitSeconds: when a call gives
  // up, shown by the busy box.
  WebDialogs(WebFrontEnd& frontEnd, HostInput& input, int limitSeconds)
      : frontEnd_(frontEnd), input_(input), limitSeconds_(limitSeconds) {}

  TModalResult MessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  std::optional<int> PickList(const std::string& title, const std::vector<std::string>& columnTitles,
                              const TPickRows& rows) override;
  void BusyOn(int kind) override;
  void BusyOff() override;

private:
  WebFrontEnd& frontEnd_;
  HostInput& input_;
  int limitSeconds_;
  int busyDepth_ = 0;
  std::unique_ptr<BusyTicker> ticker_;  // while the outermost busy box is up
};

}  // namespace mac::hostapp::web
