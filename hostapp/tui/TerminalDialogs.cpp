#include "hostapp/tui/TerminalDialogs.h"

#include "hostapp/tui/DialogBoxes.h"

namespace mac::hostapp::tui {

namespace {

// Takes the box off the screen however its loop ends.
struct OverlayScope {
  DialogHost& host;
  OverlayScope(DialogHost& h, std::function<void(CellBuffer&)> paint) : host(h) { host.PushOverlay(std::move(paint)); }
  ~OverlayScope() { host.PopOverlay(); }
  OverlayScope(const OverlayScope&) = delete;
  OverlayScope& operator=(const OverlayScope&) = delete;
};

}  // namespace

TModalResult TerminalDialogs::MessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  MessageBoxState box(text, type, buttons);
  OverlayScope scope(host_, [&box](CellBuffer& b) { box.Paint(b); });
  while (true) {
    host_.Redraw();
    const std::optional<TerminalInput> in = host_.ReadInput();
    // A terminal that is gone answers as Esc would, or with the first button.
    if (!in) return box.HandleKey(KeyInput(VK_ESCAPE)).value_or(ButtonResult(box.Buttons().front()));
    if (const std::optional<TModalResult> answer = box.HandleKey(*in)) return *answer;
  }
}

std::optional<int> TerminalDialogs::PickList(const std::string& title, const std::vector<std::string>& columnTitles,
                                             const TPickRows& rows) {
  PickListState list(title, columnTitles, rows);
  OverlayScope scope(host_, [&list](CellBuffer& b) { list.Paint(b); });
  while (true) {
    host_.Redraw();
    const std::optional<TerminalInput> in = host_.ReadInput();
    if (!in) return std::nullopt;
    switch (list.HandleKey(*in)) {
      case PickListState::Outcome::Picked: return list.Highlight();
      case PickListState::Outcome::Cancelled: return std::nullopt;
      case PickListState::Outcome::Open: break;
    }
  }
}

void TerminalDialogs::BusyOn(int kind) {
  ++busyDepth_;
  host_.PushOverlay([kind](CellBuffer& b) { PaintBusy(b, kind); });
  host_.Redraw();
}

void TerminalDialogs::BusyOff() {
  if (busyDepth_ == 0) return;
  --busyDepth_;
  host_.PopOverlay();
}

}  // namespace mac::hostapp::tui
