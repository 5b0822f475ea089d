#pragma once
// The interactive front end: paints the host's screens on the terminal and feeds the keys
// (and clicks) to the application as its event source. Beyond the screens' own keys:
//   F10 opens the menu bar, Alt+letter a menu or the tool button with that first letter,
//   F2 in an edit that a lookup button serves presses that button, F1 lists the keys,
//   Ctrl+W closes the active window, Ctrl+Q leaves the host.
#include <functional>
#include <memory>
#include <vector>

#include "hostapp/FrontEnd.h"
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
  bool HandleFrontEndKey(const TKeyStroke& stroke);
  void HandleClick();
  void ShowKeys();

  std::unique_ptr<Terminal> terminal_;
  MenuBar menu_;
  DesktopPaint lastPaint_;
  std::vector<std::function<void(CellBuffer&)>> overlays_;
};

// Every key the front end offers, for the key list (F1) and the user guide.
std::string KeysHelpText();

}  // namespace mac::hostapp::tui
