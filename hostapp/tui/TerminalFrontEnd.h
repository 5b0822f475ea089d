#pragma once
// The interactive front end: paints the host's screens on the terminal and feeds the keys
// (and clicks) to the application as its event source, through the host's input rules
// (HostInput), which hold its menu bar; its key list (F1) adds the terminal's fallbacks.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "hostapp/FrontEnd.h"
#include "hostapp/HostInput.h"
#include "hostapp/tui/DesktopPainter.h"
#include "hostapp/tui/DialogHost.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::tui {

class Terminal;

class TerminalFrontEnd : public FrontEnd, public TEventSource, public DialogHost {
public:
  TerminalFrontEnd();
  ~TerminalFrontEnd() override;

  int Run(HostSession& session) override;
  bool Pump() override;

  void PushOverlay(std::function<void(CellBuffer&)> paint, std::optional<std::vector<KeyHint>> keys) override;
  void PopOverlay() override;
  void Redraw() override;
  void RepaintOverlays() override;
  std::optional<InputEvent> ReadInput() override;

private:
  // The keys of the box on top (empty for one that reads none); nullopt when no box is up.
  std::optional<std::vector<KeyHint>> BoxKeys();
  // Paints the boxes over the screen and shows it; drawing_ is held.
  void DrawOverlays(CellBuffer buffer, CaretPosition caret);
  void Handle(const InputEvent& in);
  void HandleClick();

  std::unique_ptr<Terminal> terminal_;
  HostInput input_;
  DesktopPaint lastPaint_;
  struct Overlay {
    std::function<void(CellBuffer&)> Paint;
    std::optional<std::vector<KeyHint>> Keys;
  };
  std::vector<Overlay> overlays_;
  // The busy box's clock repaints from another thread while a call blocks this one: the
  // boxes, the last screen and the terminal are shared under this lock.
  std::mutex drawing_;
  std::optional<CellBuffer> lastScreen_;
};

}  // namespace mac::hostapp::tui
