#pragma once
// An open drop-down list (a combo box's items, a grid column's pick list): under the control
// it belongs to, or above it where the screen has no room below, framed and in the list
// colours (the menus' colours), so that its items never read as part of the cells beside it,
// the highlighted item marked.
#include <string>
#include <vector>

#include "hostapp/tui/CellBuffer.h"

namespace mac::hostapp::tui {

// The colours of an open list and its frame.
CellStyle DropListStyle();

// Returns the cells the list took, its frame included.
CellRect PaintDropList(CellBuffer& buffer, const CellRect& owner, const std::vector<std::string>& items,
                       int highlight, int maxRows);

}  // namespace mac::hostapp::tui
