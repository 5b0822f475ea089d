#pragma once
// The status line: only the keys that act where the focus is, in a fixed order of
// importance (the focused control's keys, the screen's commands, records and pages, then the
// keys that work on every screen), each with its fallback where terminals may not send it
// (^D is Ctrl+D). What does not fit is left out whole; "F1 Teclas" always ends the line.
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace mac::hostapp::tui {

// One key (or pair of keys) and what it does.
struct KeyHint {
  std::string Keys;
  std::string Action;
  std::string Text() const { return Action.empty() ? Keys : Keys + " " + Action; }
};

// The hints for the control holding the focus on the active form (null: the main window
// with nothing open), most important first, without F1.
std::vector<KeyHint> StatusHints(const TForm* active, const TWinControl* focus);

// The hints joined for a line of that many columns: in order, skipping each that no longer
// fits, always ending in "F1 Teclas".
std::string FitStatus(const std::vector<KeyHint>& hints, int width);

std::string StatusText(const TForm* active, const TWinControl* focus, int width);
// The keys while the menu bar is open.
std::vector<KeyHint> MenuHints();

// Every key the front end offers, for the key list (F1) and the user guide.
std::string KeysHelpText();

}  // namespace mac::hostapp::tui
