#include "hostapp/web/WebDialogs.h"

#include <algorithm>
#include <chrono>

#include "hostapp/ButtonLabels.h"
#include "hostapp/DialogStates.h"
#include "hostapp/web/WebFrontEnd.h"
#include "platform/data/JsonWriter.h"

namespace mac::hostapp::web {

namespace {

// Takes the box off the page however its loop ends.
struct OverlayScope {
  WebFrontEnd& frontEnd;
  OverlayScope(WebFrontEnd& f, std::function<std::string()> json, std::vector<KeyHint> keys) : frontEnd(f) {
    frontEnd.PushOverlay(std::move(json), std::move(keys));
  }
  ~OverlayScope() { frontEnd.PopOverlay(); }
  OverlayScope(const OverlayScope&) = delete;
  OverlayScope& operator=(const OverlayScope&) = delete;
};

std::string MessageJson(const MessageBoxState& box, const std::string& text, TMsgDlgType type) {
  JsonWriter w;
  w.BeginObject().Key("k").String("message").Key("type").String(MsgDlgTypeName(type));
  w.Key("title").String(MessageTitle(type)).Key("text").String(text);
  w.Key("buttons").BeginArray();
  for (TMsgDlgBtn b : box.Buttons())
    w.BeginObject().Key("caption").String(ButtonCaption(b)).Key("result").Integer(ButtonResult(b)).EndObject();
  w.EndArray().Key("focus").Integer(box.Focus()).EndObject();
  return w.Take();
}

std::string PickJson(const PickListState& list, const std::string& title, const std::vector<std::string>& columns,
                     const TPickRows& rows) {
  JsonWriter w;
  w.BeginObject().Key("k").String("pick").Key("title").String(title).Key("cols").BeginArray();
  for (const std::string& c : columns) w.String(c);
  w.EndArray().Key("rows").BeginArray();
  for (const auto& row : rows) {
    w.BeginArray();
    for (const std::string& cell : row) w.String(cell);
    w.EndArray();
  }
  w.EndArray().Key("hl").Integer(list.Highlight()).EndObject();
  return w.Take();
}

}  // namespace

TModalResult WebDialogs::MessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  MessageBoxState box(text, type, buttons);
  OverlayScope scope(frontEnd_, [&box, &text, type] { return MessageJson(box, text, type); }, box.KeyHints());
  while (true) {
    const BrowserEvent ev = frontEnd_.NextEvent();
    if (ev.What == BrowserEvent::Kind::Input) {
      if (const std::optional<TModalResult> answer = input_.BoxInput(box, ev.Input)) return *answer;
    } else if (ev.What == BrowserEvent::Kind::Answer) {
      const auto& offered = box.Buttons();
      if (std::any_of(offered.begin(), offered.end(), [&](TMsgDlgBtn b) { return ButtonResult(b) == ev.Number; }))
        return ev.Number;
    }
  }
}

std::optional<int> WebDialogs::PickList(const std::string& title, const std::vector<std::string>& columnTitles,
                                        const TPickRows& rows) {
  PickListState list(title, columnTitles, rows);
  OverlayScope scope(frontEnd_, [&] { return PickJson(list, title, columnTitles, rows); }, PickListState::KeyHints());
  while (true) {
    const BrowserEvent ev = frontEnd_.NextEvent();
    if (ev.What == BrowserEvent::Kind::Input) {
      switch (input_.BoxInput(list, ev.Input)) {
        case PickListState::Outcome::Picked: return list.Highlight();
        case PickListState::Outcome::Cancelled: return std::nullopt;
        case PickListState::Outcome::Open: break;
      }
    } else if (ev.What == BrowserEvent::Kind::Row) {
      if (ev.Number < 0) return std::nullopt;
      if (ev.Number < static_cast<int>(rows.size())) return ev.Number;
    }
  }
}

void WebDialogs::BusyOn(int kind) {
  ++busyDepth_;
  const auto start = std::chrono::steady_clock::now();
  const int limit = limitSeconds_;
  const auto clock = [start, limit] {
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    return BusyClockText(static_cast<int>(waited.count()), limit);
  };
  frontEnd_.PushOverlay([kind, clock] {
    JsonWriter w;
    w.BeginObject().Key("k").String("busy").Key("text").String(BusyText(kind)).Key("clock").String(clock()).EndObject();
    return w.Take();
  });
  frontEnd_.SendState();
  // The user-interface thread now waits in the call: the clock goes to the page from a thread
  // of its own, as a message the page applies to the box it shows, touching no state.
  if (busyDepth_ == 1)
    ticker_ = std::make_unique<BusyTicker>(std::chrono::seconds(kBusyClockAfterSeconds), std::chrono::seconds(1),
                                           [this, clock] {
                                             JsonWriter w;
                                             w.BeginObject().Key("t").String("busyclock").Key("clock").String(clock());
                                             frontEnd_.SendAside(w.EndObject().Take());
                                           });
}

void WebDialogs::BusyOff() {
  if (busyDepth_ == 0) return;
  --busyDepth_;
  if (busyDepth_ == 0) ticker_.reset();  // no clock reaches the page once the box is gone
  frontEnd_.PopOverlay();
}

}  // namespace mac::hostapp::web
