#include "hostapp/tui/GridPainter.h"

#include <algorithm>
#include <optional>

#include "hostapp/ShownParts.h"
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
  for (int i : ShownColumns(grid)) edges.push_back(grid.CellRect(0, i).Right);
  for (int edge : edges) {
    const int col = cells.Left + edge / pixelsPerCol;
    for (int line = 0; line < lines; ++line) Mark(buffer, col, cells.Top + line, kColumnLine);
  }
}

// While the grid is painted on cells, each column whose title or shown values need more
// cells than its designed width maps to gets them, the first columns first: from the room
// the grid leaves unused on its right, then from columns whose texts need fewer cells than
// they have. The designed widths come back afterwards.
class ColumnWidening {
public:
  ColumnWidening(TDBGrid& grid, int gridCols, int pixelsPerCol) {
    const std::vector<int> shown = ShownColumns(grid);
    if (shown.empty()) return;
    std::vector<int> needed(shown.size(), 0);
    TRecordingCanvas texts;
    grid.Paint(texts);
    // A text belongs to the cell it is drawn in: its rectangle, or the one filled last on its
    // line (a right-aligned text wider than its cell starts left of it).
    std::optional<TRect> lastFill;
    for (const TCanvasOp& op : texts.Ops()) {
      if (op.Kind == TCanvasOpKind::FillRect || op.Kind == TCanvasOpKind::TextRect) lastFill = op.Rect;
      if ((op.Kind != TCanvasOpKind::TextOut && op.Kind != TCanvasOpKind::TextRect) || op.Text.empty()) continue;
      const bool inFill = lastFill && op.Y >= lastFill->Top && op.Y < lastFill->Bottom;
      const int x = inFill ? lastFill->Left : op.X;
      for (std::size_t k = 0; k < shown.size(); ++k) {
        const TRect r = grid.CellRect(0, shown[k]);
        if (x >= r.Left && x < r.Right) needed[k] = std::max(needed[k], static_cast<int>(Utf8Length(op.Text)));
      }
    }
    // Cells each column has and wants (its longest text and a cell of margin each side).
    const std::size_t n = shown.size();
    std::vector<int> change(n, 0), spare(n, 0), lacking(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
      const TRect r = grid.CellRect(0, shown[k]);
      const int has = FloorDiv(r.Right, pixelsPerCol) - CeilDiv(r.Left, pixelsPerCol);
      const int wants = needed[k] > 0 ? needed[k] + 2 : has;
      (wants > has ? lacking[k] : spare[k]) = std::abs(wants - has);
    }
    // First the unused cells on the grid's right, then what other columns do not need.
    int room = gridCols - (CeilDiv(grid.CellRect(0, shown.back()).Right, pixelsPerCol) + 1);
    for (std::size_t k = 0; k < n; ++k) {
      int& lack = lacking[k];
      const int fromRoom = std::clamp(room, 0, lack);
      room -= fromRoom;
      change[k] += fromRoom;
      lack -= fromRoom;
      for (std::size_t d = 0; d < n && lack > 0; ++d) {
        const int taken = std::min(spare[d], lack);
        spare[d] -= taken;
        change[d] -= taken;
        change[k] += taken;
        lack -= taken;
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (change[k] == 0) continue;
      TColumn* column = grid.Columns().Items(shown[k]);
      saved_.push_back({column, column->Width()});
      column->SetWidth(column->Width() + change[k] * pixelsPerCol);
    }
  }
  ~ColumnWidening() {
    for (const auto& [column, width] : saved_) column->SetWidth(width);
  }
  ColumnWidening(const ColumnWidening&) = delete;
  ColumnWidening& operator=(const ColumnWidening&) = delete;

private:
  std::vector<std::pair<TColumn*, int>> saved_;
};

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
  const ColumnWidening widening(grid, cells.Width(), pixelsPerCol);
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
        PaintDropList(buffer, current, items, highlight, kPickListRows);
      });
    }
  }
  buffer.SetClip(saved);
  return result;
}

}  // namespace mac::hostapp::tui
