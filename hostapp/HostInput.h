#pragma once
// What a user does to the host, one copy for every front end (terminal, script driver,
// browser). A front end maps its own events onto these calls and keeps only what is its own:
// reading its device, painting, its menu bar and its key list.
//
// The rules:
//  - An act on a control goes to the platform's user entry points (Application().ClickControl,
//    UserFocus, ClickMenuItem, TPageControl::UserSelectPage, TDBGrid::UserSelectCell /
//    UserClickEditButton / UserChoosePick, TComboBox::UserSelect, TDBNavigator::UserClick);
//    Application().AcceptsUserInput / AcceptsUserFocus tell beforehand whether one is taken.
//  - Key (below): F1 and F10 as the front end provides them; Alt+letter opens the front end's
//    menu with that hot key, else presses the active screen's tool button whose label starts
//    with that letter; Alt+PgUp/PgDn (or Ctrl+PgUp/PgDn) and Alt+Home/End press the prior,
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

#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

namespace mac {
class TDBNavigator;
class TSpeedButton;
}

namespace mac::hostapp {

inline constexpr Word kCloseWindowKey = 'W';  // with Ctrl
inline constexpr Word kLeaveHostKey = 'Q';    // with Ctrl

// The parts of the host keys that belong to the front end; each may be left empty.
struct FrontEndKeys {
  // F1: shows the front end's list of keys.
  std::function<void()> ShowKeys;
  // F10: opens the menu bar.
  std::function<void()> OpenMenuBar;
  // Alt+letter: opens the menu whose hot key is that letter (lower case); false when none.
  std::function<bool(char32_t letter)> OpenMenu;
};

class HostInput {
public:
  explicit HostInput(FrontEndKeys keys = {});

  // A key stroke as the user pressed it. False when nothing took it.
  bool Key(const TKeyStroke& stroke) const;
  // A typed character, for the focused control of the active form.
  bool Char(char32_t ch) const;

private:
  bool HostKey(const TKeyStroke& stroke) const;
  FrontEndKeys keys_;
};

// False when no window is open.
bool CloseActiveWindow();
// False when the host stays (a modal form is open, or a screen stayed open).
bool LeaveHost();

// The text a tool button shows: its caption without the hot-key mark, else its hint.
std::string ToolButtonText(const TSpeedButton& button);
// The showing tool button of the form (lookup buttons aside) whose text starts with the
// letter, in any case; null when none.
TSpeedButton* ToolButtonFor(const TForm& form, char32_t letter);
// The first navigator inside the control that the user can reach now; null when none.
TDBNavigator* NavigatorOf(const TWinControl& parent);

}  // namespace mac::hostapp
