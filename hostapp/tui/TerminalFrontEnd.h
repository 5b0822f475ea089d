#pragma once
// The interactive front end: paints the host's screens on the terminal and feeds the keys
// (and clicks) to the application as its event source, through the host's input rules
// (HostInput). Its own parts of them: F10 opens its menu bar, Alt+letter one of its menus,
// F1 lists the keys.
#include <functional>
#include <memory>
#include <vector>

#include "hostapp/FrontEnd.h"
#include "hostapp/HostInput.h"
#include "hostapp/tui/DesktopPainter.h"
#include "hostapp/tui/DialogHost.h"
#include "hostapp/tui/MenuBar.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::tui {

class Terminal;

class TerminalFrontEnd : public FrontEnd, public TEventSource, public DialogHost {
public:
  TerminalFrontEnd();
  ~TerminalFrontEnd() override;

  int Run(HostSession& session) override;
  bool Pump() override;

  void PushOverlay(std::function<void(CellBuffer&)> paint) override;
  void PopOverlay() override;
  void Redraw() override;
  std::optional<TerminalInput> ReadInput() override;

private:
  void Handle(const TerminalInput& in);
  void HandleClick();
  bool OpenMenu(char32_t letter);

  std::unique_ptr<Terminal> terminal_;
  MenuBar menu_;
  HostInput input_;
  DesktopPaint lastPaint_;
  std::vector<std::function<void(CellBuffer&)>> overlays_;
};

// Every key the front end offers, for the key list (F1) and the user guide.
std::string KeysHelpText();

}  // namespace mac::hostapp::tui
