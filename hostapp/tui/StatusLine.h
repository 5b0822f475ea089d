#pragma once
// The status line: the keys that work where the focus is, most specific first, each with
// its fallback where terminals may not send it (^D is Ctrl+D).
#include <string>

#include "platform/ui/Forms.h"

namespace mac::hostapp::tui {

// The keys for the control holding the focus on the active form, then the form's menu short
// cuts, then the keys that always work (null form: the main window with nothing open).
std::string StatusText(const TForm* active, const TWinControl* focus);
// The keys while the menu bar is open.
std::string MenuStatusText();

}  // namespace mac::hostapp::tui
