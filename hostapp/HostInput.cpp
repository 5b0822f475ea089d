/*
 * Turns key strokes and characters into acts on the application, in a fixed precedence: an open
 * menu bar first, then the host's own keys, then the application. HostKey returns false when a
 * stroke finds nothing to act on, and Key then passes it on. Windows are closed through RunEvent,
 * one event each, and as a close may be refused or may destroy forms, LeaveHost looks each form up
 * again before touching it.
 */
#include "hostapp/HostInput.h"

#include <algorithm>

#include "host/BtnPesquisa.h"
#include "hostapp/ButtonLabels.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp {
namespace {

bool Plain(const TKeyStroke& s) { return s.Shift.Empty(); }
bool CtrlOnly(const TKeyStroke& s, Word key) { return s.Key == key && s.Shift == TShiftState{ssCtrl}; }

// Searches depth first in the order of the controls, and the first match wins. The letter must
// already be lower case, which ToolButtonFor sees to. An invisible container is skipped with
// everything in it.
TSpeedButton* ToolButtonIn(const TWinControl& parent, char32_t letter) {
  for (TControl* c : parent.Controls()) {
    if (!c->Visible()) continue;
    if (auto* button = dynamic_cast<TSpeedButton*>(c)) {
      // Lookup buttons are passed by here because F2 presses them.
      if (dynamic_cast<TBtnPesquisa*>(button) || !button->Showing()) continue;
      const std::vector<char32_t> text = Utf8Decode(ToolButtonText(*button));
      if (!text.empty() && LowerChar(text.front()) == letter) return button;
    } else if (auto* win = dynamic_cast<TWinControl*>(c)) {
      if (TSpeedButton* found = ToolButtonIn(*win, letter)) return found;
    }
  }
  return nullptr;
}

// The navigator button a key stands for: Alt (or Ctrl) with PgUp/PgDn the prior/next
// record, Alt with Home/End the first/last.
std::optional<TNavigateBtn> NavigatorButtonFor(const TKeyStroke& s) {
  // Shift states are compared whole, so Ctrl+Alt+PgUp matches neither test and stands for no
  // button.
  const bool alt = s.Shift == TShiftState{ssAlt};
  const bool altOrCtrl = alt || s.Shift == TShiftState{ssCtrl};
  if (s.Key == VK_PRIOR && altOrCtrl) return nbPrior;
  if (s.Key == VK_NEXT && altOrCtrl) return nbNext;
  if (s.Key == VK_HOME && alt) return nbFirst;
  if (s.Key == VK_END && alt) return nbLast;
  return std::nullopt;
}

bool IsOpen(const TForm* form) {
  const auto& forms = Application().Forms();
  // The pointer is only compared until it is found in the list, so a form already destroyed can be
  // asked about. Visible() reads the form and must stay after the search.
  return std::find(forms.begin(), forms.end(), form) != forms.end() && form->Visible();
}

// The open screens, newest first: every visible form but the main window.
std::vector<TForm*> OpenScreens() {
  std::vector<TForm*> screens;
  const auto& forms = Application().Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (*it != Application().MainForm() && (*it)->Visible()) screens.push_back(*it);
  return screens;
}

}  // namespace

HostInput::HostInput(FrontEndKeys keys) : keys_(std::move(keys)) {}

bool HostInput::Input(const InputEvent& in) {
  // F1 gets past the open menu only when the front end can show the keys. The menu takes every
  // other event, also when no item was chosen, so nothing reaches the form beneath it.
  if (menu_.IsOpen() && !(keys_.ShowKeys && in == KeyInput(VK_F1))) {
    if (TMenuItem* item = menu_.HandleKey(in)) Application().ClickMenuItem(item);
    return true;
  }
  if (in.Kind == InputKind::Char) return Char(in.Ch);
  if (in.Kind == InputKind::Key) return Key(in.Stroke);
  return false;
}

bool HostInput::Key(const TKeyStroke& stroke) {
  return HostKey(stroke) || Application().SendKey(stroke.Key, stroke.Shift);
}

bool HostInput::Char(char32_t ch) const { return Application().SendChar(ch); }

bool HostInput::ShowKeysInBox(const InputEvent& in) {
  // ShowKeys may put up a message box whose input comes through here again; the flag sends that
  // second F1 on to the box instead of opening another list.
  if (!keys_.ShowKeys || in != KeyInput(VK_F1) || showingKeys_) return false;
  showingKeys_ = true;
  // Clears the flag also when ShowKeys throws; otherwise F1 would stop working in boxes from then
  // on.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{showingKeys_};
  keys_.ShowKeys();
  return true;
}

std::optional<TModalResult> HostInput::BoxInput(MessageBoxState& box, const InputEvent& in) {
  // To the caller this looks like a key that decided nothing, so the box stays up.
  if (ShowKeysInBox(in)) return std::nullopt;
  return box.HandleKey(in);
}

PickListState::Outcome HostInput::BoxInput(PickListState& list, const InputEvent& in) {
  if (ShowKeysInBox(in)) return PickListState::Outcome::Open;
  return list.HandleKey(in);
}

bool HostInput::HostKey(const TKeyStroke& stroke) {
  TApplication& app = Application();
  TForm* active = app.ActiveForm();
  if (stroke.Key == VK_F1 && Plain(stroke) && keys_.ShowKeys) {
    app.RunEvent(keys_.ShowKeys);
    return true;
  }
  if (stroke.Key == VK_F10 && Plain(stroke) && keys_.MenuBar) {
    // F10 counts as taken even when there is no menu to open.
    if (!menu_.Menus().empty()) menu_.Open(0);
    return true;
  }
  if (CtrlOnly(stroke, kLeaveHostKey)) {
    app.RunEvent([] { LeaveHost(); });
    return true;
  }
  if (CtrlOnly(stroke, kCloseWindowKey)) {
    app.RunEvent([] { CloseActiveWindow(); });
    return true;
  }
  if (stroke.Shift == TShiftState{ssAlt} && stroke.Key < 128 && IsLetter(static_cast<char32_t>(stroke.Key))) {
    const char32_t letter = LowerChar(static_cast<char32_t>(stroke.Key));
    // A menu's hot key wins over a tool button with the same letter.
    if (const int menu = keys_.MenuBar ? menu_.FindMenu(letter) : -1; menu >= 0) {
      menu_.Open(menu);
      return true;
    }
    if (active && active != app.MainForm())
      if (TSpeedButton* button = ToolButtonFor(*active, letter)) {
        app.ClickControl(button);  // refused while the button is disabled
        return true;
      }
    return false;
  }
  // Without a navigator in reach the stroke goes on to the application, so Ctrl+PgUp can still
  // serve the focused control.
  if (const std::optional<TNavigateBtn> button = NavigatorButtonFor(stroke))
    if (TDBNavigator* navigator = active ? NavigatorOf(*active) : nullptr) {
      navigator->UserClick(*button);  // refused while the button is disabled
      return true;
    }
  if (stroke.Key == VK_F2 && Plain(stroke) && active)
    if (TBtnPesquisa* lookup = TBtnPesquisa::ForEdit(active->ActiveControl())) {
      app.ClickControl(lookup);
      return true;
    }
  return false;
}

// True means that a window was asked to close, not that it did: a screen that stays open and a
// refused LeaveHost give true as well.
bool CloseActiveWindow() {
  TApplication& app = Application();
  TForm* active = app.ActiveForm();
  if (!active) return false;
  if (active == app.MainForm()) {
    LeaveHost();
    return true;
  }
  app.RunEvent([active] { active->Close(); });
  return true;
}

bool LeaveHost() {
  TApplication& app = Application();
  TForm* active = app.ActiveForm();
  if (active && active->Modal()) return false;
  // Each close is one input event, so that an exception from a close handler is reported
  // like any other and the next screen is still asked.
  for (TForm* screen : OpenScreens()) {
    // The list is a copy, and closing one screen may have closed or destroyed a later one.
    if (!IsOpen(screen)) continue;
    app.RunEvent([screen] { screen->Close(); });
    // Still open, by refusal or after an exception: the host stays, and the screens closed before
    // this one are not brought back.
    if (IsOpen(screen)) return false;
  }
  TForm* mainWindow = app.MainForm();
  if (!mainWindow) return true;
  app.RunEvent([mainWindow] { mainWindow->Close(); });
  return !IsOpen(mainWindow);
}

TSpeedButton* ToolButtonFor(const TForm& form, char32_t letter) { return ToolButtonIn(form, LowerChar(letter)); }

// Depth first. A navigator that takes no input now is passed over and the search goes on, so a
// reachable one further on is still found.
TDBNavigator* NavigatorOf(const TWinControl& parent) {
  for (TControl* c : parent.Controls()) {
    if (auto* navigator = dynamic_cast<TDBNavigator*>(c); navigator && Application().AcceptsUserInput(navigator))
      return navigator;
    if (auto* win = dynamic_cast<TWinControl*>(c); win && win->Visible())
      if (TDBNavigator* found = NavigatorOf(*win)) return found;
  }
  return nullptr;
}

}  // namespace mac::hostapp
