#pragma once
// The screen as cells, painted in memory and then written to the terminal in one go. Writes
// are clipped to the buffer and to the clip rectangle in force.
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/tui/CellGeometry.h"
#include "hostapp/tui/TerminalColors.h"

namespace mac::hostapp::tui {

struct Cell {
  char32_t Ch = U' ';
  CellStyle Style;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellBuffer {
public:
  CellBuffer(int cols, int rows);

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  CellRect Bounds() const { return {0, 0, cols_, rows_}; }
  const Cell& At(int col, int row) const;

  // Writes outside the clip rectangle are dropped; the clip never reaches past the buffer.
  CellRect Clip() const { return clip_; }
  void SetClip(const CellRect& r) { clip_ = Intersect(r, Bounds()); }
  void ResetClip() { clip_ = Bounds(); }

  void Fill(const CellRect& r, const CellStyle& style, char32_t ch = U' ');
  // Writes a UTF-8 text from (col, row), one cell a character; returns the column after it.
  int Text(int col, int row, std::string_view text, const CellStyle& style);
  // Same, but never past maxCols cells.
  int TextFit(int col, int row, std::string_view text, int maxCols, const CellStyle& style);
  // Changes the style of cells without touching their characters.
  void Restyle(const CellRect& r, const CellStyle& style);
  // A single-line frame on the rectangle's edges with a caption in its top edge.
  void Frame(const CellRect& r, const CellStyle& style, std::string_view caption = {});

  // Row text (characters only, trailing blanks kept), for tests and text captures.
  std::string RowText(int row) const;

private:
  void Put(int col, int row, char32_t ch, const CellStyle& style);
  int cols_;
  int rows_;
  CellRect clip_;
  std::vector<Cell> cells_;
};

// The text shortened to fit in cells: as it is when it fits, else cut with a final "." (so a
// shortened caption reads as an abbreviation, never as a cut word).
std::string FitText(std::string_view text, int cells);

}  // namespace mac::hostapp::tui
