#pragma once
// The keys the host offers, for every device: the hints of the keys that act where the focus
// is (for a status line), the keys of the open menu bar, and the key list (F1).
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace mac::hostapp {

// One key (or pair of keys) and what it does.
struct KeyHint {
  std::string Keys;
  std::string Action;
  std::string Text() const { return Action.empty() ? Keys : Keys + " " + Action; }
};

// The hints for the control holding the focus on the active form (null: the main window
// with nothing open), in a fixed order of importance (the focused control's keys, the
// screen's commands, records and pages, then the keys that work on every screen), each with
// its fallback where terminals may not send it (^D is Ctrl+D); without the key list's.
std::vector<KeyHint> StatusHints(const TForm* active, const TWinControl* focus);
// The keys while the menu bar is open.
std::vector<KeyHint> MenuHints();
// The key that shows the key list, which ends every status line: "F1 Teclas".
KeyHint KeyListHint();

// Every key the host offers, a line of the key list at a time.
const std::vector<std::vector<KeyHint>>& KeyList();
// The key list as one text ("Keys: what" apart by blanks, a line each), the device's own
// note (its fallbacks) after it.
std::string KeyListText(const std::string& deviceNote = {});
// Shows the key list in a message box.
void ShowKeyList(const std::string& deviceNote = {});

}  // namespace mac::hostapp
