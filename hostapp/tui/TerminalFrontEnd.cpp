/*
 * Drives the application on the terminal: Pump draws a frame, waits for one input and hands it to
 * the shared HostInput or, for a click, to the control last painted at that cell. Redraw keeps the
 * desktop as painted without its boxes, so RepaintOverlays can draw the boxes over it again
 * without reading the forms. The drawing_ lock covers the overlay stack, the kept frame and the
 * writing to the terminal, because the busy ticker's repaints share them.
 */
#include "hostapp/tui/TerminalFrontEnd.h"

#include "host/Harvesk.h"
#include "hostapp/FrontEndHooks.h"
#include "hostapp/HostSession.h"
#include "hostapp/tui/StatusLine.h"
#include "hostapp/tui/Terminal.h"
#include "hostapp/tui/TerminalDialogs.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::tui {

TerminalFrontEnd::TerminalFrontEnd() : input_(FrontEndKeys{[] { ShowKeyList(TerminalKeysNote()); }, true}) {}
TerminalFrontEnd::~TerminalFrontEnd() = default;

int TerminalFrontEnd::Run(HostSession& session) {
  terminal_ = std::make_unique<Terminal>();
  // The timeout is rounded up to whole seconds for the busy box: 1.5 seconds is shown as 2.
  TerminalDialogs dialogs(
      *this, input_,
      static_cast<int>(std::chrono::ceil<std::chrono::seconds>(CurrentHostContext().call_timeout).count()));
  {
    // The block keeps the hooks until session.Leave has returned and ends them before the terminal
    // is released.
    FrontEndHooks hooks(dialogs, *this);
    TApplication& app = Application();
    app.Run();
    // Leaving the host closes the screens (their close handlers may still ask something).
    session.Leave();
  }
  terminal_.reset();
  return 0;
}

void TerminalFrontEnd::PushOverlay(std::function<void(CellBuffer&)> paint, std::optional<std::vector<KeyHint>> keys) {
  std::lock_guard lock(drawing_);
  overlays_.push_back({std::move(paint), std::move(keys)});
}

void TerminalFrontEnd::PopOverlay() {
  std::lock_guard lock(drawing_);
  if (!overlays_.empty()) overlays_.pop_back();
}

// The caller holds drawing_. The buffer is a copy, so boxes are never painted into the kept frame;
// they are drawn from the oldest to the newest, and the caret is hidden under them.
void TerminalFrontEnd::DrawOverlays(CellBuffer buffer, CaretPosition caret) {
  for (const Overlay& overlay : overlays_) overlay.Paint(buffer);
  if (!overlays_.empty()) caret.Shown = false;
  terminal_->Draw(buffer, caret);
}

void TerminalFrontEnd::RepaintOverlays() {
  std::lock_guard lock(drawing_);
  // Only while the box on top reads no keys: a box that does has the terminal to itself.
  if (terminal_ && lastScreen_ && !overlays_.empty() && !overlays_.back().Keys) DrawOverlays(*lastScreen_, {});
}

// No value means that no box is up; an empty list means that the top box takes no keys, which
// leaves the status line blank.
std::optional<std::vector<KeyHint>> TerminalFrontEnd::BoxKeys() {
  std::lock_guard lock(drawing_);
  if (overlays_.empty()) return std::nullopt;
  return overlays_.back().Keys.value_or(std::vector<KeyHint>{});
}

void TerminalFrontEnd::Redraw() {
  if (!terminal_) return;
  CellBuffer buffer(terminal_->Cols(), terminal_->Rows());
  // The application's main form, which is gone once the host has left.
  const TForm* mainWindow = Application().MainForm();
  const TForm* active = Application().ActiveForm();
  MenuBarState& menu = input_.Menu();
  menu.FollowApplication();
  const TForm* screen = active == mainWindow ? nullptr : active;
  const int width = terminal_->Cols() - 2;
  std::string status;
  if (const std::optional<std::vector<KeyHint>> box = BoxKeys())
    status = box->empty() ? std::string() : FitStatus(*box, width);
  else if (menu.IsOpen())
    status = FitStatus(MenuHints(), width);
  else
    status = StatusText(screen, screen ? screen->ActiveControl() : nullptr, width);
  lastPaint_ = PaintDesktop(buffer, mainWindow, menu, status);
  // Taken only here, after BoxKeys has released the same lock. The frame is stored before the
  // boxes go on, and stays in step with what is drawn.
  std::lock_guard lock(drawing_);
  lastScreen_ = buffer;
  DrawOverlays(std::move(buffer), lastPaint_.Caret);
}

// Resizes are answered with a redraw and empty inputs are dropped, so neither Pump nor a dialog's
// loop has to handle them.
std::optional<InputEvent> TerminalFrontEnd::ReadInput() {
  while (true) {
    std::optional<InputEvent> in = terminal_->Read();
    if (!in) return in;
    if (in->Kind == InputKind::Resize) {
      Redraw();
      continue;
    }
    if (in->Kind != InputKind::None) return in;
  }
}

bool TerminalFrontEnd::Pump() {
  if (Application().Terminated()) return false;
  Redraw();
  const std::optional<InputEvent> in = ReadInput();
  if (!in) return false;
  Handle(*in);
  return !Application().Terminated();
}

void TerminalFrontEnd::Handle(const InputEvent& in) {
  if (in.Kind == InputKind::Mouse) {
    HandleClick();
    return;
  }
  input_.Input(in);
}

void TerminalFrontEnd::HandleClick() {
  const std::optional<MouseClick> click = terminal_->LastClick();
  if (!click) return;
  const ClickTarget target = FindClickTarget(lastPaint_, click->Col, click->Row);
  MenuBarState& menu = input_.Menu();
  // A click on the open menu's caption closes it; on another caption it switches to that menu.
  if (target.Menu >= 0) {
    if (menu.IsOpen() && menu.OpenMenu() == target.Menu)
      menu.Close();
    else
      menu.Open(target.Menu);
    return;
  }
  menu.Close();
  if (!target.Target) return;
  TControl* c = target.Target->Control;
  // The static casts rely on the painted target: Page must be set just for a page control, and
  // NavButton be 0 or more just for a navigator. A grid is only given the focus.
  if (target.Target->Page) {
    static_cast<TPageControl*>(c)->UserSelectPage(target.Target->Page);
  } else if (target.Target->NavButton >= 0) {
    static_cast<TDBNavigator*>(c)->UserClick(static_cast<TNavigateBtn>(target.Target->NavButton));
  } else if (auto* grid = dynamic_cast<TDBGrid*>(c)) {
    Application().UserFocus(grid);
  } else {
    Application().ClickControl(c);
  }
}

}  // namespace mac::hostapp::tui
