#include "hostapp/tui/GridPainter.h"

#include <algorithm>

#include "hostapp/tui/DropList.h"
#include "hostapp/tui/TerminalCanvas.h"
#include "platform/data/DataSet.h"
#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

namespace {

constexpr int kPickListRows = 8;
const char* const kColumnLine = "\xE2\x94\x82";  // │
const char* const kEllipsis = "\xE2\x80\xA6";    // …
const char* const kDropDown = "\xE2\x96\xBC";    // ▼

// Writes a mark over a cell, keeping the cell's colours.
void Mark(CellBuffer& buffer, int col, int row, const char* mark, bool reverse = false) {
  if (!buffer.Clip().Contains({col, row})) return;
  CellStyle style = buffer.At(col, row).Style;
  if (reverse) style.Reverse = true;
  buffer.Text(col, row, mark, style);
}

void UnderlineRow(CellBuffer& buffer, int row, int left, int right) {
  for (int col = left; col < right; ++col) {
    if (!buffer.Clip().Contains({col, row})) continue;
    CellStyle style = buffer.At(col, row).Style;
    style.Underline = true;
    buffer.Restyle({col, row, col + 1, row + 1}, style);
  }
}

void PaintColumnLines(CellBuffer& buffer, const TDBGrid& grid, const CellRect& cells, int pixelsPerCol, int lines) {
  std::vector<int> edges;
  if (grid.Options().Contains(dgIndicator)) edges.push_back(grid.IndicatorWidth() - 1);
  for (int i = grid.LeftCol(); i < grid.Columns().Count(); ++i) {
    const TColumn* column = grid.Columns().Items(i);
    if (!column->Visible()) continue;
    const TRect r = grid.CellRect(0, i);
    if (r.Left >= grid.ClientRect().Right) break;
    edges.push_back(r.Right);
  }
  for (int edge : edges) {
    const int col = cells.Left + edge / pixelsPerCol;
    for (int line = 0; line < lines; ++line) Mark(buffer, col, cells.Top + line, kColumnLine);
  }
}

}  // namespace

int GridLinePitch(const TDBGrid& grid) {
  return grid.DefaultRowHeight() + (grid.Options().Contains(dgRowLines) ? 1 : 0);
}

GridPaint PaintGrid(CellBuffer& buffer, TDBGrid& grid, const CellRect& cells, int pixelsPerCol, bool focused,
                    std::vector<std::function<void()>>& overlays) {
  GridPaint result;
  const int pitch = GridLinePitch(grid);
  const CellRect saved = buffer.Clip();
  buffer.SetClip(Intersect(saved, cells));
  TerminalCanvas canvas(buffer, cells.Left, cells.Top, pixelsPerCol, pitch);
  grid.Paint(canvas);

  const bool titles = grid.Options().Contains(dgTitles);
  TDataSet* ds = grid.DataSet();
  const int shownRows = ds && ds->Active() ? std::min(grid.VisibleRowCount(), ds->RecordCount() - grid.TopRecNo() + 1) : 0;
  const int lines = std::min((titles ? 1 : 0) + std::max(shownRows, 0), cells.Height());
  if (titles) UnderlineRow(buffer, cells.Top, cells.Left, cells.Right);
  if (grid.Options().Contains(dgColLines)) PaintColumnLines(buffer, grid, cells, pixelsPerCol, std::max(lines, 1));

  const int line = grid.Row();
  TColumn* column = grid.SelectedColumn();
  if (line >= 1 && line <= grid.VisibleRowCount() && column) {
    const CellRect current = canvas.Cells(grid.CellRect(line, grid.SelectedIndex()));
    if (grid.EditorMode() && focused && !IsEmpty(current)) {
      const int length = static_cast<int>(Utf8Length(grid.EditorText()));
      if (grid.EditorSelected() && length > 0) {
        const CellStyle selected = SelectionStyle();
        buffer.Fill({current.Left, current.Top, std::min(current.Left + length, current.Right), current.Top + 1}, selected);
        buffer.TextFit(current.Left, current.Top, grid.EditorText(), current.Width(), selected);
      }
      result.CaretShown = true;
      result.CaretCol = std::min(current.Left + grid.EditorCaret(), current.Right - 1);
      result.CaretRow = current.Top;
    }
    if (focused && column->ShowsEllipsis()) Mark(buffer, current.Right - 1, current.Top, kEllipsis, true);
    if (focused && column->ShowsPickButton()) Mark(buffer, current.Right - 1, current.Top, kDropDown, true);
    if (grid.PickListDropped()) {
      const std::vector<std::string> items = column->PickList().List();
      const int highlight = grid.PickListIndex();
      overlays.push_back([&buffer, current, items, highlight] {
        PaintDropList(buffer, current, items, highlight, kPickListRows, clWindow);
      });
    }
  }
  buffer.SetClip(saved);
  return result;
}

}  // namespace mac::hostapp::tui
