#pragma once
// An open drop-down list (a combo box's items, a grid column's pick list): under the control
// it belongs to, or above it where the screen has no room below, the highlighted item marked.
#include <string>
#include <vector>

#include "hostapp/tui/CellBuffer.h"

namespace mac::hostapp::tui {

// Returns the cells the list took.
CellRect PaintDropList(CellBuffer& buffer, const CellRect& owner, const std::vector<std::string>& items,
                       int highlight, int maxRows, TColor bg);

}  // namespace mac::hostapp::tui
