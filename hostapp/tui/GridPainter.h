#pragma once
// Paints a data grid from its own canvas operations onto its cells: titles, data cells (the
// screen's draw event included), the current cell, the in-place editor with its caret, the
// column lines, the ellipsis and drop-down buttons of the current cell and its open pick list.
#include <functional>
#include <vector>

#include "hostapp/tui/CellBuffer.h"
#include "platform/ui/DBGrids.h"

namespace mac::hostapp::tui {

struct GridPaint {
  bool CaretShown = false;
  int CaretCol = 0;
  int CaretRow = 0;
};

// cells: the grid's cells; overlays receives what must be painted over everything else.
GridPaint PaintGrid(CellBuffer& buffer, TDBGrid& grid, const CellRect& cells, int pixelsPerCol, bool focused,
                    std::vector<std::function<void()>>& overlays);

// The row pitch of a grid in pixels: one grid line a row.
int GridLinePitch(const TDBGrid& grid);

}  // namespace mac::hostapp::tui
