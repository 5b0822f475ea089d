#include "hostapp/tui/TerminalCanvas.h"

#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

TerminalCanvas::TerminalCanvas(CellBuffer& buffer, int originCol, int originRow, int pixelsPerCol,
                               int pixelsPerLine)
    : buffer_(buffer),
      originCol_(originCol),
      originRow_(originRow),
      pixelsPerCol_(pixelsPerCol),
      pixelsPerLine_(pixelsPerLine) {}

CellRect TerminalCanvas::Cells(const TRect& r) const {
  return Offset(InnerCells(r, pixelsPerCol_, pixelsPerLine_), originCol_, originRow_);
}

CellStyle TerminalCanvas::CurrentStyle() const {
  CellStyle style;
  style.Bg = Brush().Color();
  style.Fg = Font().Color();
  style.Bold = Font().Style().Contains(fsBold);
  style.Underline = Font().Style().Contains(fsUnderline);
  return style;
}

void TerminalCanvas::FillRect(const TRect& r) {
  buffer_.Fill(Cells(r), CurrentStyle());
  lastFill_ = r;
}

void TerminalCanvas::PlaceText(const TRect& r, int x, int y, std::string_view text) {
  const CellRect cells = Cells(r);
  const int length = static_cast<int>(Utf8Length(text));
  const int leftGap = x - r.Left;
  const int rightGap = r.Right - (x + length * pixelsPerCol_);
  // A text that starts before the rectangle was aligned to its right, one that runs past it
  // to its left; otherwise the nearer edge tells.
  const bool right = leftGap < 0 || (rightGap >= 0 && rightGap < leftGap);
  const int col = right ? cells.Right - FloorDiv(rightGap, pixelsPerCol_) - length
                        : cells.Left + FloorDiv(leftGap, pixelsPerCol_);
  const int row = originRow_ + FloorDiv(y, pixelsPerLine_);
  const CellRect saved = buffer_.Clip();
  buffer_.SetClip(Intersect(saved, cells));
  buffer_.Text(col, row, text, CurrentStyle());
  buffer_.SetClip(saved);
}

void TerminalCanvas::TextOut(int x, int y, std::string_view text) {
  // A text drawn on its own goes into the rectangle filled last on its line (a grid cell
  // painted by its draw event, also when the text is wider than the cell), else it is placed
  // by its own position.
  if (lastFill_ && y >= lastFill_->Top && y < lastFill_->Bottom) {
    PlaceText(*lastFill_, x, y, text);
    return;
  }
  const int col = originCol_ + FloorDiv(x, pixelsPerCol_);
  buffer_.Text(col, originRow_ + FloorDiv(y, pixelsPerLine_), text, CurrentStyle());
}

void TerminalCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  buffer_.Fill(Cells(r), CurrentStyle());
  lastFill_ = r;
  PlaceText(r, x, y, text);
}

void TerminalCanvas::DrawFocusRect(const TRect& r) {
  // The dotted frame becomes an underline of the cell's own text, which every terminal shows.
  const CellRect cells = Intersect(Cells(r), buffer_.Clip());
  for (int row = cells.Top; row < cells.Bottom; ++row)
    for (int col = cells.Left; col < cells.Right; ++col) {
      CellStyle style = buffer_.At(col, row).Style;
      style.Underline = true;
      buffer_.Restyle({col, row, col + 1, row + 1}, style);
    }
}

int TerminalCanvas::TextWidth(std::string_view text) const {
  return static_cast<int>(Utf8Length(text)) * pixelsPerCol_;
}

int TerminalCanvas::TextHeight(std::string_view) const { return pixelsPerLine_ - 1; }

}  // namespace mac::hostapp::tui
