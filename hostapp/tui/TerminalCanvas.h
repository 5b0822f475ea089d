#pragma once
// A canvas over a rectangle of cells: what a control (the grid) paints in pixels lands on
// the cells, a text one cell a character. TextWidth counts cells scaled back to pixels, so a
// control that right-aligns a text by its width ends it at the right edge of its cell.
#include <optional>

#include "hostapp/tui/CellBuffer.h"
#include "platform/ui/Graphics.h"

namespace mac::hostapp::tui {

class TerminalCanvas : public TCanvas {
public:
  // origin: the cell of pixel (0, 0); pixelsPerLine: the height of one drawn line (a grid
  // line), which takes one row.
  TerminalCanvas(CellBuffer& buffer, int originCol, int originRow, int pixelsPerCol, int pixelsPerLine);

  void FillRect(const TRect& r) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextRect(const TRect& r, int x, int y, std::string_view text) override;
  void DrawFocusRect(const TRect& r) override;
  int TextWidth(std::string_view text) const override;
  int TextHeight(std::string_view text) const override;

  // The cells of a pixel rectangle drawn on this canvas.
  CellRect Cells(const TRect& r) const;

private:
  CellStyle CurrentStyle() const;
  // Writes a text that starts at pixel x inside the rectangle r: kept at the cell edge it is
  // nearer to, so left-aligned texts start at the cell's left and right-aligned ones end at
  // its right.
  void PlaceText(const TRect& r, int x, int y, std::string_view text);
  CellBuffer& buffer_;
  int originCol_;
  int originRow_;
  int pixelsPerCol_;
  int pixelsPerLine_;
  std::optional<TRect> lastFill_;
};

}  // namespace mac::hostapp::tui
