/*
 * Runs message boxes and pick lists as nested loops: each pushes its painter on the host's overlay
 * stack, then redraws, reads and routes input through the shared HostInput until there is an
 * answer. The busy box has no loop; it stays on the same stack until BusyOff, while a ticker
 * repaints its clock. Boxes must come off in the reverse order they went on, since PopOverlay
 * takes the top one.
 */
#include "hostapp/tui/TerminalDialogs.h"

#include "hostapp/tui/DialogBoxes.h"

namespace mac::hostapp::tui {

namespace {

// Takes the box off the screen however its loop ends.
struct OverlayScope {
  DialogHost& host;
  OverlayScope(DialogHost& h, std::function<void(CellBuffer&)> paint, std::vector<KeyHint> keys) : host(h) {
    host.PushOverlay(std::move(paint), std::move(keys));
  }
  ~OverlayScope() { host.PopOverlay(); }
  OverlayScope(const OverlayScope&) = delete;
  OverlayScope& operator=(const OverlayScope&) = delete;
};

}  // namespace

TModalResult TerminalDialogs::MessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  MessageBoxState box(text, type, buttons);
  // The painter holds the box by reference, so the box is declared before the scope: the overlay
  // is then popped before the box is destroyed.
  OverlayScope scope(host_, [&box](CellBuffer& b) { PaintMessageBox(b, box); }, box.KeyHints());
  while (true) {
    host_.Redraw();
    const std::optional<InputEvent> in = host_.ReadInput();
    // A terminal that is gone answers as Esc would, or with the first button.
    if (!in) return box.HandleKey(KeyInput(VK_ESCAPE)).value_or(ButtonResult(box.Buttons().front()));
    if (const std::optional<TModalResult> answer = input_.BoxInput(box, *in)) return *answer;
  }
}

std::optional<int> TerminalDialogs::PickList(const std::string& title, const std::vector<std::string>& columnTitles,
                                             const TPickRows& rows) {
  PickListState list(title, columnTitles, rows);
  OverlayScope scope(host_, [&list](CellBuffer& b) { PaintPickList(b, list); }, PickListState::KeyHints());
  while (true) {
    host_.Redraw();
    const std::optional<InputEvent> in = host_.ReadInput();
    if (!in) return std::nullopt;
    switch (input_.BoxInput(list, *in)) {
      case PickListState::Outcome::Picked: return list.Highlight();
      case PickListState::Outcome::Cancelled: return std::nullopt;
      case PickListState::Outcome::Open: break;
    }
  }
}

void TerminalDialogs::BusyOn(int kind) {
  ++busyDepth_;
  const auto start = std::chrono::steady_clock::now();
  const int limit = limitSeconds_;
  // This painter outlives the call, so it captures by value. Passing no keys is what lets
  // RepaintOverlays redraw it between reads.
  host_.PushOverlay(
      [kind, start, limit](CellBuffer& b) {
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        PaintBusy(b, kind, static_cast<int>(waited.count()), limit);
      },
      std::nullopt);
  host_.Redraw();
  // Nested calls add boxes but share the outermost one's ticker, as a repaint draws the whole
  // stack.
  if (busyDepth_ == 1)
    ticker_ = std::make_unique<BusyTicker>(clockDelay_, std::chrono::seconds(1), [this] { host_.RepaintOverlays(); });
}

void TerminalDialogs::BusyOff() {
  // A BusyOff without a matching BusyOn must not pop another box's overlay.
  if (busyDepth_ == 0) return;
  --busyDepth_;
  if (busyDepth_ == 0) ticker_.reset();  // no repaint runs once the box is gone
  host_.PopOverlay();
}

}  // namespace mac::hostapp::tui
