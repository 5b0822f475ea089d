/*
 * Paints characters and styles into an array of cells stored row after row. Characters go through
 * Put, which drops those outside clip_, while Fill and Restyle first cut their rectangle down to
 * clip_. As the clip never reaches past the buffer, a cell inside it is also a valid index.
 */
#include "hostapp/tui/CellBuffer.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

namespace {
constexpr char32_t kHorizontal = U'─';
constexpr char32_t kVertical = U'│';
}  // namespace

// Negative sizes count as 0. The clip and the cells are built from cols_ and rows_, so these must
// stay declared before them.
CellBuffer::CellBuffer(int cols, int rows)
    : cols_(std::max(cols, 0)),
      rows_(std::max(rows, 0)),
      clip_{0, 0, cols_, rows_},
      cells_(static_cast<std::size_t>(cols_ * rows_)) {}

// Checks no bounds: col and row must lie in the buffer, whatever the clip.
const Cell& CellBuffer::At(int col, int row) const {
  return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

void CellBuffer::Put(int col, int row, char32_t ch, const CellStyle& style) {
  if (!clip_.Contains({col, row})) return;
  cells_[static_cast<std::size_t>(row * cols_ + col)] = {ch, style};
}

void CellBuffer::Fill(const CellRect& r, const CellStyle& style, char32_t ch) {
  const CellRect c = Intersect(r, clip_);
  for (int row = c.Top; row < c.Bottom; ++row)
    for (int col = c.Left; col < c.Right; ++col) Put(col, row, ch, style);
}

int CellBuffer::Text(int col, int row, std::string_view text, const CellStyle& style) {
  // Characters below 32 become blanks, as a line feed in a cell would upset the terminal's layout.
  // The column also advances over characters the clip drops, so the result is where the whole text
  // ends.
  for (char32_t ch : Utf8Decode(text)) Put(col++, row, ch < 32 ? U' ' : ch, style);
  return col;
}

int CellBuffer::TextFit(int col, int row, std::string_view text, int maxCols, const CellStyle& style) {
  if (maxCols <= 0) return col;
  return Text(col, row, Utf8Substr(text, 0, static_cast<std::size_t>(maxCols)), style);
}

void CellBuffer::Restyle(const CellRect& r, const CellStyle& style) {
  const CellRect c = Intersect(r, clip_);
  for (int row = c.Top; row < c.Bottom; ++row)
    for (int col = c.Left; col < c.Right; ++col) cells_[static_cast<std::size_t>(row * cols_ + col)].Style = style;
}

void CellBuffer::Frame(const CellRect& r, const CellStyle& style, std::string_view caption) {
  if (r.Width() < 2 || r.Height() < 2) return;
  const int right = r.Right - 1, bottom = r.Bottom - 1;
  for (int col = r.Left + 1; col < right; ++col) {
    Put(col, r.Top, kHorizontal, style);
    Put(col, bottom, kHorizontal, style);
  }
  for (int row = r.Top + 1; row < bottom; ++row) {
    Put(r.Left, row, kVertical, style);
    Put(right, row, kVertical, style);
  }
  Put(r.Left, r.Top, U'┌', style);
  Put(right, r.Top, U'┐', style);
  Put(r.Left, bottom, U'└', style);
  Put(right, bottom, U'┘', style);
  if (!caption.empty() && r.Width() > 4) {
    // The corners and a blank on each side of the caption take 4 cells, so a frame 12 wide shows
    // up to 8 characters of it.
    const std::string shown = " " + FitText(caption, r.Width() - 4) + " ";
    CellStyle bold = style;
    bold.Bold = true;
    Text(r.Left + 1, r.Top, shown, bold);
  }
}

std::string CellBuffer::RowText(int row) const {
  std::vector<char32_t> chars;
  chars.reserve(static_cast<std::size_t>(cols_));
  for (int col = 0; col < cols_; ++col) chars.push_back(At(col, row).Ch);
  return Utf8Encode(chars);
}

std::string FitText(std::string_view text, int cells) {
  if (cells <= 0) return {};
  const auto length = static_cast<int>(Utf8Length(text));
  if (length <= cells) return std::string(text);
  if (cells == 1) return Utf8Substr(text, 0, 1);
  // In 5 cells "Cliente" becomes "Clie.": four characters and the dot.
  return Utf8Substr(text, 0, static_cast<std::size_t>(cells - 1)) + ".";
}

}  // namespace mac::hostapp::tui
