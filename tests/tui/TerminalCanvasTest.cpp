/*
 * Checks where text and colour land when drawing given in pixels is put on a grid of character
 * cells. Each test draws through a TerminalCanvas, built from an origin in cells and the pixel
 * size of one cell, then reads the result back from the CellBuffer under it.
 */
#include "hostapp/tui/TerminalCanvas.h"

#include <gtest/gtest.h>

namespace mac::hostapp::tui {
namespace {

// A grid cell of 60 pixels (cells 17..23 at seven pixels a column) on its second line.
constexpr TRect kCell = Bounds(113, 18, 60, 17);

std::string Cells(const CellBuffer& b, int row, int from, int to) {
  std::string s;
  // A character of 128 or above becomes '?', so each cell gives one byte and string positions
  // match columns.
  for (int col = from; col < to; ++col) s += b.At(col, row).Ch < 128 ? static_cast<char>(b.At(col, row).Ch) : '?';
  return s;
}

TEST(TerminalCanvas, TextsKeepToTheEdgeOfTheCellTheyWereAlignedTo) {
  const struct {
    const char* Label;
    const char* Text;
    bool RightAligned;
    bool ThroughTextRect;
    const char* Want;  // cells 16..25
  } cases[] = {
      {"right-aligned number after a fill", "45", true, false, "      45  "},
      {"left-aligned text after a fill", "Guardanapo", false, false, " Guardan  "},
      {"left-aligned text rectangle", "1 por Pax", false, true, " 1 por P  "},
      {"right-aligned text rectangle", "95,00%", true, true, "  95,00%  "},
      {"right-aligned text wider than the cell", "123456789", true, false, " 3456789  "},
  };
  for (const auto& c : cases) {
    CellBuffer buffer(40, 4);
    TerminalCanvas canvas(buffer, 0, 0, 7, 18);
    canvas.Brush().SetColor(clInfoBk);
    // Right-aligned text ends two pixels before the edge at 173. "123456789" is 63 pixels wide, so
    // x is 108, in column 15; its 1 and 2 fall in columns 15 and 16, outside the cell, and are
    // cut.
    const int x = c.RightAligned ? kCell.Right - canvas.TextWidth(c.Text) - 2 : kCell.Left + 2;
    if (c.ThroughTextRect) {
      canvas.TextRect(kCell, x, kCell.Top + 2, c.Text);
    } else {
      canvas.FillRect(kCell);
      // TextOut is given no rectangle, so the cut to cells 17..23 has to come from the FillRect
      // before it.
      canvas.TextOut(x, kCell.Top + 2, c.Text);
    }
    EXPECT_EQ(Cells(buffer, 1, 16, 26), c.Want) << c.Label;
    EXPECT_EQ(buffer.At(16, 1).Style.Bg, clBtnFace) << c.Label << ": the line's cell stays the grid's";
    EXPECT_EQ(buffer.At(17, 1).Style.Bg, clInfoBk) << c.Label;
  }
}

TEST(TerminalCanvas, AFocusFrameUnderlinesTheCellsTextAndKeepsItsColours) {
  CellBuffer buffer(40, 4);
  // The origin of two columns and one line moves the cell to columns 19..25 of row 2.
  TerminalCanvas canvas(buffer, 2, 1, 7, 18);
  canvas.Brush().SetColor(clHighlight);
  canvas.Font().SetColor(clCaptionText);
  canvas.TextRect(kCell, kCell.Left + 2, kCell.Top + 2, "ab");
  canvas.DrawFocusRect(kCell);
  for (int col = 19; col < 26; ++col) {
    EXPECT_TRUE(buffer.At(col, 2).Style.Underline) << col;
    EXPECT_EQ(buffer.At(col, 2).Style.Bg, clHighlight) << col;
  }
  EXPECT_FALSE(buffer.At(26, 2).Style.Underline);
  EXPECT_EQ(buffer.At(19, 2).Ch, U'a');
  EXPECT_EQ(buffer.At(19, 2).Style.Fg, clCaptionText);
}

TEST(TerminalCanvas, TextWidthCountsCharactersInCellsOfPixels) {
  CellBuffer buffer(10, 2);
  const TerminalCanvas seven(buffer, 0, 0, 7, 18), six(buffer, 0, 0, 6, 18);
  // Counting bytes would give 11 here, since ç and ã take two each in UTF-8.
  EXPECT_EQ(seven.TextWidth("Proporção"), 9 * 7);
  EXPECT_EQ(six.TextWidth("Proporção"), 9 * 6);
  EXPECT_EQ(seven.TextWidth(""), 0);
}

}  // namespace
}  // namespace mac::hostapp::tui
