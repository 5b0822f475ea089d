#pragma once
// The status line: the host's key hints for where the focus is, as many as the terminal's
// width holds. What does not fit is left out whole; "F1 Teclas" always ends the line.
#include <string>
#include <vector>

#include "hostapp/KeyTable.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::tui {

// The hints joined for a line of that many columns: in order, skipping each that no longer
// fits, always ending in "F1 Teclas".
std::string FitStatus(const std::vector<KeyHint>& hints, int width);

std::string StatusText(const TForm* active, const TWinControl* focus, int width);

// What the terminal adds to the key list (F1): the fallbacks of keys it may not send.
std::string TerminalKeysNote();

}  // namespace mac::hostapp::tui
