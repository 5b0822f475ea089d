/*
 * Turns pixel rectangles into cell rectangles and places windows on the desktop. PlaceWindow picks
 * a scale with ChooseScale and derives the frame and client cells from it; the same scale then
 * serves ControlCells for the controls inside. Pixels become cells through FloorDiv and CeilDiv,
 * whose direction of rounding decides which neighbours share a cell.
 */
#include "hostapp/tui/CellGeometry.h"

#include <algorithm>

namespace mac::hostapp::tui {

namespace {

// For 640 pixels in 100 columns, 6 pixels a column would need 107 cells and 7 need 92, so the
// result is 7.
int FinestFitting(int pixels, int cells, int finest, int coarsest) {
  for (int scale = finest; scale <= coarsest; ++scale)
    if (CeilDiv(pixels, scale) <= cells) return scale;
  return coarsest;
}

}  // namespace

// C++ division rounds toward zero, so a negative a is negated and rounded up instead: FloorDiv(-7,
// 6) is -((7 + 5) / 6) = -2. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

CellScale ChooseScale(int clientWidthPx, int clientHeightPx, int cols, int rows) {
  return {FinestFitting(clientWidthPx, cols, kFinestPixelsPerCol, kCoarsestPixelsPerCol),
          FinestFitting(clientHeightPx, rows, kFinestPixelsPerRow, kCoarsestPixelsPerRow)};
}

CellRect Intersect(const CellRect& a, const CellRect& b) {
  CellRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
             std::min(a.Bottom, b.Bottom)};
  // Rectangles that do not meet give one of zero size, so Right and Bottom never lie before Left
  // and Top.
  if (IsEmpty(r)) return {r.Left, r.Top, r.Left, r.Top};
  return r;
}

CellRect Offset(const CellRect& r, int cols, int rows) {
  return {r.Left + cols, r.Top + rows, r.Right + cols, r.Bottom + rows};
}

CellRect ControlCells(const TRect& px, const CellScale& scale) {
  CellRect cells;
  cells.Left = FloorDiv(px.Left, scale.PixelsPerCol);
  cells.Right = std::max(FloorDiv(px.Right, scale.PixelsPerCol), cells.Left + (px.Width() > 0 ? 1 : 0));
  if (px.Height() < 2 * scale.PixelsPerRow) {
    // At 18 pixels a row, an edit at top 20, 21 high, and a label at top 24, 13 high, both have
    // their middle at 30 and land on row 1.
    cells.Top = FloorDiv(px.Top + px.Height() / 2, scale.PixelsPerRow);
    cells.Bottom = cells.Top + (px.Height() > 0 ? 1 : 0);
  } else {
    cells.Top = FloorDiv(px.Top, scale.PixelsPerRow);
    cells.Bottom = std::max(FloorDiv(px.Bottom, scale.PixelsPerRow), cells.Top + 1);
  }
  return cells;
}

CellRect InnerCells(const TRect& px, int pixelsPerCol, int pixelsPerLine) {
  CellRect cells;
  cells.Left = CeilDiv(px.Left, pixelsPerCol);
  // At 7 pixels a column, a cell ending at 70 stops before column 10 and one starting at 71 begins
  // at column 11, which leaves column 10 for the line.
  cells.Right = std::max(FloorDiv(px.Right, pixelsPerCol), cells.Left);
  cells.Top = FloorDiv(px.Top, pixelsPerLine);
  cells.Bottom = std::max(CeilDiv(px.Bottom, pixelsPerLine), cells.Top);
  return cells;
}

}  // namespace mac::hostapp::tui

namespace mac::hostapp::tui {

namespace {

// The window's start along one axis: centred, at the desktop's start when it does not fit.
int PlaceAxis(int size, int desktopStart, int desktopSize) { return desktopStart + std::max((desktopSize - size) / 2, 0); }

}  // namespace

WindowPlacement PlaceWindow(int clientWidthPx, int clientHeightPx, const CellRect& desktop) {
  WindowPlacement p;
  // The frame takes one cell on each side, so the client area has two fewer each way; they are
  // added back below.
  p.Scale = ChooseScale(clientWidthPx, clientHeightPx, desktop.Width() - 2, desktop.Height() - 2);
  const int cols = CeilDiv(clientWidthPx, p.Scale.PixelsPerCol) + 2;
  const int rows = CeilDiv(clientHeightPx, p.Scale.PixelsPerRow) + 2;
  const int left = PlaceAxis(cols, desktop.Left, desktop.Width());
  const int top = PlaceAxis(rows, desktop.Top, desktop.Height());
  p.Frame = {left, top, left + cols, top + rows};
  p.Client = {left + 1, top + 1, left + cols - 1, top + rows - 1};
  return p;
}

}  // namespace mac::hostapp::tui
