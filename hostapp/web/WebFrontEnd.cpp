#include "hostapp/web/WebFrontEnd.h"

#include <chrono>
#include <cstdlib>

#include "host/Harvesk.h"
#include "hostapp/FrontEndHooks.h"
#include "hostapp/HostSession.h"
#include "hostapp/KeyTable.h"
#include "hostapp/ShownParts.h"
#include "hostapp/web/AccessGuard.h"
#include "hostapp/web/DesktopState.h"
#include "hostapp/web/PastedText.h"
#include "hostapp/web/DocumentMessages.h"
#include "hostapp/web/WebDialogs.h"
#include "hostapp/web/WebServer.h"
#include "platform/data/DataSet.h"
#include "platform/data/JsonWriter.h"
#include "platform/http/Loopback.h"
#include "platform/rpc/TokenFile.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::web {

namespace {

template <class T>
T* Named(const BrowserEvent& ev, const std::string& name) {
  // Null when the form is not shown, has no such component, or has one of another type. The names
  // come from the page, so callers must drop the event on null.
  TForm* form = ShownForm(ev.Form);
  if (!form) return nullptr;
  return dynamic_cast<T*>(form->FindComponent(name));
}

}  // namespace

WebFrontEnd::WebFrontEnd(WebEndpoint endpoint, std::optional<std::string> secret, bool printSecret, std::ostream& out)
    : endpoint_(std::move(endpoint)), secret_(std::move(secret)), printSecret_(printSecret), out_(out),
      input_(FrontEndKeys{[] { ShowKeyList(BrowserKeysNote()); }, true}) {}

WebFrontEnd::~WebFrontEnd() = default;

int WebFrontEnd::Run(HostSession& session) {
  server_ = std::make_unique<WebServer>(endpoint_, secret_,
                                        WebServer::Handlers{[this] { Queue({true, {}}); },
                                                            [this](std::string text) { Queue({false, std::move(text)}); },
                                                            {}});
  out_ << "mac-host: open " << server_->Address() << (printSecret_ && secret_ ? "?token=" + *secret_ : "") << std::endl;
  WebDialogs dialogs(
      *this, input_,
      static_cast<int>(std::chrono::ceil<std::chrono::seconds>(CurrentHostContext().call_timeout).count()));
  DocumentMessages documents([this](std::string message) { server_->Send(std::move(message)); });
  {
    FrontEndHooks hooks(dialogs, *this);
    Application().Run();
    session.Leave();
  }
  server_.reset();
  return 0;
}

void WebFrontEnd::Queue(Arrival a) {
  {
    std::lock_guard lock(mutex_);
    arrivals_.push_back(std::move(a));
  }
  // Notified after the lock is released, so the woken thread need not wait for the mutex again.
  arrived_.notify_one();
}

WebFrontEnd::Arrival WebFrontEnd::Take() {
  std::unique_lock lock(mutex_);
  // The condition covers both an arrival queued before the wait began and a wake-up without one.
  arrived_.wait(lock, [this] { return !arrivals_.empty(); });
  Arrival a = std::move(arrivals_.front());
  arrivals_.pop_front();
  return a;
}

void WebFrontEnd::PushOverlay(std::function<std::string()> json, std::vector<KeyHint> keys) {
  overlays_.push_back({std::move(json), std::move(keys)});
}

void WebFrontEnd::PopOverlay() {
  if (!overlays_.empty()) overlays_.pop_back();
}

void WebFrontEnd::SendAside(std::string message) {
  if (server_) server_->Send(std::move(message));
}

BrowserEvent WebFrontEnd::NextEvent() {
  while (true) {
    acks_.Handled();
    SendState();
    Arrival a = Take();
    if (a.Connected) {
      wholeStateDue_ = true;
      acks_.Restart();
      continue;
    }
    BrowserEvent ev = ParseBrowserEvent(a.Text);
    acks_.Taken(ev.Seq);
    if (ev.What == BrowserEvent::Kind::Metrics) {
      for (auto& [font, widths] : ev.Widths) metrics_.SetWidths(font, std::move(widths));
      continue;
    }
    if (ev.What != BrowserEvent::Kind::Unknown) return ev;
  }
}

// The status line: the keys that act where the focus is, from the one key table, as the
// browser has them (it has no Esc prefix: Esc is Esc); under a box, the box's own keys, as
// the terminal shows them, and none under one that reads no keys.
std::vector<KeyHint> WebFrontEnd::StatusKeys() {
  std::vector<KeyHint> hints;
  if (!overlays_.empty()) {
    hints = overlays_.back().Keys;
    if (!hints.empty()) hints.push_back(KeyListHint());
    return hints;
  }
  const TForm* active = Application().ActiveForm();
  const TForm* screen = active == Application().MainForm() ? nullptr : active;
  hints = input_.Menu().IsOpen() ? MenuHints() : StatusHints(screen, screen ? screen->ActiveControl() : nullptr);
  for (KeyHint& hint : hints)
    if (const std::size_t esc = hint.Keys.find("(Esc "); esc != std::string::npos) hint.Keys.erase(esc);
  hints.push_back(KeyListHint());
  return hints;
}

void WebFrontEnd::SendState() {
  if (!server_) return;
  const TForm* mainWindow = Application().MainForm();
  input_.Menu().FollowApplication();
  marks_.FollowApplication();
  const DesktopState desktop = DescribeDesktop(mainWindow, input_.Menu(), marks_, metrics_);

  JsonWriter rest;
  rest.BeginObject().Key("title").String(Application().Title()).Key("menu").Raw(desktop.Menu);
  rest.Key("overlays").BeginArray();
  for (const Overlay& overlay : overlays_) rest.Raw(overlay.Json());
  rest.EndArray().Key("keys").BeginArray();
  for (const KeyHint& hint : StatusKeys()) rest.BeginObject().Key("k").String(hint.Keys).Key("a").String(hint.Action).EndObject();
  rest.EndArray().Key("fonts").BeginArray();
  for (const std::string& font : desktop.Fonts) rest.String(font);
  rest.EndArray().EndObject();
  std::string restJson = rest.Take();

  const bool whole = wholeStateDue_;
  std::vector<std::string> order;
  std::map<std::string, std::string> forms;
  std::map<std::string, std::map<std::string, std::string>> controls;
  for (const FormState& f : desktop.Forms) {
    order.push_back(f.Key);
    forms[f.Key] = f.Json;
    controls[f.Key] = std::map<std::string, std::string>(f.Controls.begin(), f.Controls.end());
  }
  JsonWriter w;
  w.BeginObject().Key("t").String("state").Key("serial").Integer(++serial_).Key("whole").Bool(whole);
  if (const std::optional<std::int64_t> ack = acks_.Current()) w.Key("ack").Integer(*ack);
  // A message that changed nothing is still answered, so that the page knows it was handled.
  bool changed = whole || acks_.Due();
  // Each entry whose text differs from what the page holds, and null for each one gone.
  auto diff = [&](const std::map<std::string, std::string>& now, const std::map<std::string, std::string>* sent) {
    for (const auto& [key, json] : now) {
      if (sent)
        if (const auto it = sent->find(key); it != sent->end() && it->second == json) continue;
      w.Key(key).Raw(json);
      changed = true;
    }
    if (sent)
      for (const auto& [key, json] : *sent)
        if (!now.contains(key)) {
          w.Key(key).Null();
          changed = true;
        }
  };
  w.Key("forms").BeginObject();
  diff(forms, whole ? nullptr : &sentForms_);
  w.EndObject().Key("controls").BeginObject();
  for (const auto& [form, entries] : controls) {
    const auto sent = sentControls_.find(form);
    const bool known = !whole && sent != sentControls_.end();
    w.Key(form).BeginObject();
    diff(entries, known ? &sent->second : nullptr);
    w.EndObject();
  }
  w.EndObject();
  if (whole || order != sentOrder_) {
    w.Key("order").BeginArray();
    for (const std::string& key : order) w.String(key);
    w.EndArray();
    changed = true;
  }
  if (whole || restJson != sentRest_) {
    w.Key("rest").Raw(restJson);
    changed = true;
  }
  w.EndObject();
  if (!changed) {
    --serial_;
    return;
  }
  wholeStateDue_ = false;
  acks_.Sent();
  sentForms_ = std::move(forms);
  sentControls_ = std::move(controls);
  sentOrder_ = std::move(order);
  sentRest_ = std::move(restJson);
  server_->Send(w.Take());
}

bool WebFrontEnd::Pump() {
  // Tested before NextEvent, which would otherwise block for an event after the application has
  // ended, and again afterwards because the event itself may end it.
  if (Application().Terminated()) return false;
  Handle(NextEvent());
  return !Application().Terminated();
}

void WebFrontEnd::Handle(const BrowserEvent& ev) {
  using K = BrowserEvent::Kind;
  if (ev.What == K::Input) {
    marks_.Key(ev.Input, [this](const InputEvent& in) { return input_.Input(in); });
    return;
  }
  MenuBarState& menu = input_.Menu();
  if (ev.What == K::Menu) {
    if (menu.IsOpen() && menu.OpenMenu() == ev.Number)
      menu.Close();
    else if (ev.Number >= 0 && ev.Number < static_cast<int>(menu.Menus().size()))
      menu.Open(ev.Number);
    return;
  }
  if (ev.What == K::MenuItem) {
    if (!menu.IsOpen()) return;
    const std::vector<TMenuItem*> entries = menu.Entries(menu.OpenMenu());
    menu.Close();
    if (ev.Number >= 0 && ev.Number < static_cast<int>(entries.size())) Application().ClickMenuItem(entries[static_cast<std::size_t>(ev.Number)]);
    return;
  }
  // A click anywhere on the windows closes an open menu first.
  menu.Close();
  switch (ev.What) {
    case K::Click:
      if (auto* grid = Named<TDBGrid>(ev, ev.Name))
        Application().UserFocus(grid);
      else if (auto* c = Named<TControl>(ev, ev.Name))
        Application().ClickControl(c);
      break;
    case K::Tab:
      if (auto* pages = Named<TPageControl>(ev, ev.Name))
        if (auto* page = Named<TTabSheet>(ev, ev.Page)) pages->UserSelectPage(page);
      break;
    case K::Nav:
      if (auto* nav = Named<TDBNavigator>(ev, ev.Name); nav && ev.Number >= nbFirst && ev.Number <= nbRefresh)
        nav->UserClick(static_cast<TNavigateBtn>(ev.Number));
      break;
    case K::Cell:
      if (auto* grid = Named<TDBGrid>(ev, ev.Name))
        marks_.Click(*grid, ev.Shift, [&] { return grid->UserSelectCell(ev.Field, ev.Number); });
      break;
    case K::Ellipsis:
      if (auto* grid = Named<TDBGrid>(ev, ev.Name)) grid->UserClickEditButton();
      break;
    case K::Item:
      if (auto* combo = Named<TComboBox>(ev, ev.Name)) {
        if (ev.Number >= 0 && ev.Number < combo->Items().Count())
          combo->UserSelect(combo->Items().List()[static_cast<std::size_t>(ev.Number)]);
      } else if (auto* grid = Named<TDBGrid>(ev, ev.Name)) {
        const TColumn* column = grid->SelectedColumn();
        if (column && ev.Number >= 0 && ev.Number < column->PickList().Count())
          grid->UserChoosePick(column->PickList().List()[static_cast<std::size_t>(ev.Number)]);
      }
      break;
    case K::Caret:
      // The mouse puts the caret (and a selection) where it pointed, after the focus landed.
      if (auto* edit = Named<TCustomEdit>(ev, ev.Name))
        Application().UserInputAt(edit, [&] {
          edit->SetSelStart(ev.Number);
          edit->SetSelLength(ev.Length);
          return true;
        });
      break;
    case K::Paste:
      TypePasted(ev.Text, [this](const InputEvent& in) { input_.Input(in); });
      break;
    case K::ColWidth:
      if (auto* grid = Named<TDBGrid>(ev, ev.Name)) grid->UserResizeColumn(ev.Field, ev.Number);
      break;
    case K::ColMove:
      if (auto* grid = Named<TDBGrid>(ev, ev.Name)) grid->UserMoveColumn(ev.Field, grid->Columns().IndexOfField(ev.Text));
      break;
    case K::Wheel:
      // The wheel moves the current row of the grid that has the focus, never past its last
      // row (where Down would append one).
      if (auto* grid = Named<TDBGrid>(ev, ev.Name); grid && grid->Focused() && grid->DataSet() && grid->DataSet()->Active()) {
        TDataSet* ds = grid->DataSet();
        for (int step = 0; step < std::abs(ev.Number) && step < 20; ++step) {
          if (ev.Number > 0 && ds->RecNo() >= ds->RecordCount()) break;
          if (ev.Number < 0 && ds->RecNo() <= 1) break;
          if (!Application().SendKey(ev.Number > 0 ? VK_DOWN : VK_UP)) break;
        }
      }
      break;
    default: break;
  }
}

}  // namespace mac::hostapp::web

namespace mac::hostapp::web {

std::unique_ptr<FrontEnd> MakeWebFrontEnd(const std::string& address, std::ostream& out) {
  WebEndpoint endpoint = ParseWebEndpoint(address);
  std::optional<std::string> secret;
  bool printSecret = false;
  if (const char* file = std::getenv("MAC_HOST_WEB_TOKEN_FILE"); file && *file) {
    secret = ReadTokenFile(file);
  } else if (!endpoint.Unix && !http::IsLoopbackHost(endpoint.Address)) {
    secret = RandomSecret();
    printSecret = true;
  }
  return std::make_unique<WebFrontEnd>(std::move(endpoint), std::move(secret), printSecret, out);
}

}  // namespace mac::hostapp::web
