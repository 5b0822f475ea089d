/*
 * Leaves the search to the grid's own column collection.
 */
#include "host/IndiceCol.h"

#include "platform/ui/DBGrids.h"

namespace mac {

int IndiceCol(const TDBGrid& grid, std::string_view fieldName) {
  return grid.Columns().IndexOfField(fieldName);
}

}  // namespace mac
