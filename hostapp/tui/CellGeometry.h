#pragma once
// The mapping of the screens' designed pixel geometry onto character cells. A form gets the
// finest scale at which its client area fits the space it is given, so that a larger terminal
// shows the same layout more faithfully; at the coarsest scales the rows of the filter strip,
// the page tabs and the grid lines still land on rows of their own.
#include "platform/ui/Graphics.h"

namespace mac::hostapp::tui {

struct CellScale {
  int PixelsPerCol = 7;
  int PixelsPerRow = 18;
  friend bool operator==(const CellScale&, const CellScale&) = default;
};

// The scales tried, finest first. Seven pixels a column is the coarsest at which the bold
// filter captions still fit before the edits beside them; eighteen pixels a row is the pitch
// of a grid line (17 plus the row line), beyond which grid lines would share rows.
inline constexpr int kFinestPixelsPerCol = 6;
inline constexpr int kCoarsestPixelsPerCol = 7;
inline constexpr int kFinestPixelsPerRow = 13;
inline constexpr int kCoarsestPixelsPerRow = 18;

// The finest scale at which a client area of that many pixels fits into that many cells
// (each axis on its own); the coarsest one where nothing fits, and the form is then clipped.
CellScale ChooseScale(int clientWidthPx, int clientHeightPx, int cols, int rows);

// A rectangle of cells is the platform's rectangle counted in cells: [Left, Right) x
// [Top, Bottom).
using CellRect = TRect;
constexpr bool IsEmpty(const CellRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

CellRect Intersect(const CellRect& a, const CellRect& b);
CellRect Offset(const CellRect& r, int cols, int rows);

// Floor division that also holds for negative pixels.
int FloorDiv(int a, int b);
int CeilDiv(int a, int b);

// A control's cells: columns from floor(left) to floor(right), so that controls that do not
// overlap in pixels never share a cell. A control less than two rows tall (edits, buttons,
// labels) takes the single row its middle falls in, so that a caption and the edit beside it,
// which differ by a few pixels in top, share their row; taller ones take the rows from
// floor(top) to floor(bottom).
CellRect ControlCells(const TRect& px, const CellScale& scale);

// Cells of a rectangle drawn inside a control (the cells of a grid): inner cells only, from
// ceil(left) to floor(right), so that neighbouring cells one line apart keep the cell between
// them for that line. Rows follow the line pitch of the drawing (a grid line per row).
CellRect InnerCells(const TRect& px, int pixelsPerCol, int pixelsPerLine);

}  // namespace mac::hostapp::tui

namespace mac::hostapp::tui {

// Where a window goes on the desktop: its frame (one cell all round, the caption in the top
// edge), its client cells and the scale its controls are mapped with.
struct WindowPlacement {
  CellRect Frame;
  CellRect Client;
  CellScale Scale;
};

// A window of that client size in pixels, centred in the desktop (the designed positions
// suit a desktop of the designed size, not a terminal's, where they left the window in a
// corner); clipped only where the desktop is smaller than the window at the coarsest scale,
// which then starts at the desktop's corner.
WindowPlacement PlaceWindow(int clientWidthPx, int clientHeightPx, const CellRect& desktop);

}  // namespace mac::hostapp::tui
