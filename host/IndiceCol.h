#pragma once
#include <string_view>

namespace mac {

class TDBGrid;

// Index of the first column of the grid bound to that field (without regard to case), -1
// when no column shows it. Screens find their columns this way, never by position.
int IndiceCol(const TDBGrid& grid, std::string_view fieldName);

}  // namespace mac
