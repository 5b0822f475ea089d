#pragma once
// Text pasted in the browser goes the way typing does: each character through the focused
// control's key rules. Into a grid, a block of lines fills the current column from the
// current row down, each line typed into its row, written and the row posted (and so saved)
// as if the planner had typed it and moved on, stopping at the first row that is refused
// (its message shown as typing would show it) and at the last row (no row is added). Into
// any other control only the first line goes. A tab within a line is the Tab key.
#include <functional>
#include <string>
#include <vector>

#include "hostapp/InputEvent.h"

namespace mac::hostapp::web {

// The lines of a pasted text (CR LF, LF or CR apart), without an empty last one.
std::vector<std::string> PastedLines(const std::string& text);

// Types the text into the focused control of the active form through input (the front end's
// input path); returns how many lines went in.
int TypePasted(const std::string& text, const std::function<void(const InputEvent&)>& input);

}  // namespace mac::hostapp::web
