#pragma once
// What a user does to the host, one copy for every front end (terminal, script driver,
// browser). A front end maps its own events onto these calls and keeps only what is its own:
// reading its device and drawing.
//
// The rules:
//  - An act on a control goes to the platform's user entry points (Application().ClickControl,
//    UserFocus, ClickMenuItem, TPageControl::UserSelectPage, TDBGrid::UserSelectCell /
//    UserClickEditButton / UserChoosePick, TComboBox::UserSelect, TDBNavigator::UserClick);
//    Application().AcceptsUserInput / AcceptsUserFocus tell beforehand whether one is taken.
//  - While the menu bar is open every key and character goes to it (Input), but F1, which
//    lists the keys over it; the item it chooses runs.
//  - In an open message box or pick list F1 lists the keys over it (once: not again over the
//    list itself); every other key goes to the box (BoxInput).
//  - Key (below): F1 lists the keys when the front end shows them; F10 opens the menu bar
//    when the front end draws one; Alt+letter opens its menu with that hot key, else presses
//    the active screen's tool button whose label starts with that letter; Alt+PgUp/PgDn (or Ctrl+PgUp/PgDn) and Alt+Home/End press the prior,
//    next, first and last button of the screen's navigator when it shows; F2 in an edit that
//    a lookup button serves presses that button;
//    Ctrl+W closes the active window; Ctrl+Q leaves the host; every other key (and any of
//    these that finds nothing to act on) goes to the application.
//  - Closing the active window: a modal form is cancelled, a screen closes (its close
//    question may keep it open), the main window is leaving the host.
//  - Leaving the host: refused under a modal form; each open screen is asked to close, newest
//    first, and the host stays when one of them stays open; then the main window closes,
//    which ends the application's event loop. The front end then calls HostSession::Leave.
#include <functional>
#include <optional>
#include <string>

#include "hostapp/DialogStates.h"
#include "hostapp/InputEvent.h"
#include "hostapp/MenuBarState.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

namespace mac {
class TDBNavigator;
class TSpeedButton;
}

namespace mac::hostapp {

inline constexpr Word kCloseWindowKey = 'W';  // with Ctrl
inline constexpr Word kLeaveHostKey = 'Q';    // with Ctrl

// What the front end offers of the host keys.
struct FrontEndKeys {
  // F1: shows the key list (ShowKeyList with the device's note); empty: F1 is no host key.
  std::function<void()> ShowKeys;
  // The front end draws the menu bar (Menu()): F10 and Alt+letter open it.
  bool MenuBar = false;
};

class HostInput {
public:
  explicit HostInput(FrontEndKeys keys = {});

  // A key or character as the device gave it: to the open menu bar, else as Key or Char.
  // False when nothing took it.
  bool Input(const InputEvent& in);
  // A key stroke as the user pressed it. False when nothing took it.
  bool Key(const TKeyStroke& stroke);
  // A typed character, for the focused control of the active form.
  bool Char(char32_t ch) const;

  // A key or character while the box is up: its answer, if it gave one.
  std::optional<TModalResult> BoxInput(MessageBoxState& box, const InputEvent& in);
  PickListState::Outcome BoxInput(PickListState& list, const InputEvent& in);

  // The menu bar the front end draws; it follows the application (MenuBarState::
  // FollowApplication) before each drawing.
  MenuBarState& Menu() { return menu_; }
  const MenuBarState& Menu() const { return menu_; }

private:
  bool HostKey(const TKeyStroke& stroke);
  // F1 inside a box: true when it showed the key list.
  bool ShowKeysInBox(const InputEvent& in);
  FrontEndKeys keys_;
  MenuBarState menu_;
  bool showingKeys_ = false;
};

// False when no window is open.
bool CloseActiveWindow();
// False when the host stays (a modal form is open, or a screen stayed open).
bool LeaveHost();

// The showing tool button of the form (lookup buttons aside) whose text starts with the
// letter, in any case; null when none.
TSpeedButton* ToolButtonFor(const TForm& form, char32_t letter);
// The first navigator inside the control that the user can reach now; null when none.
TDBNavigator* NavigatorOf(const TWinControl& parent);

}  // namespace mac::hostapp
