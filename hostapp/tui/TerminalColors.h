#pragma once
// The screens' colours on the terminal: a cell's style names the platform's colours, and is
// resolved onto what the terminal has (256, 16 or 8 colours, or none), keeping every text
// readable: a text never gets its own background's colour, and without colours the dark
// backgrounds (the selection) turn into reverse video.
#include <cstdint>

#include "platform/ui/Graphics.h"

namespace mac::hostapp::tui {

struct CellStyle {
  TColor Fg = clWindowText;
  TColor Bg = clBtnFace;
  bool Bold = false;
  bool Underline = false;
  bool Dim = false;      // disabled controls
  bool Reverse = false;  // a mark that must show on every terminal (focused button, menu)
  bool Field = false;    // an entry field: underlined where there are no colours to show it
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

CellStyle Styled(TColor fg, TColor bg, bool bold = false);
// The selection's colours (a highlighted list row, a picked menu item).
CellStyle SelectionStyle();

enum class ColorDepth { Monochrome, Eight, Sixteen, Full256 };

// The depth of a terminal that reports that many colours (0 or less: monochrome).
ColorDepth DepthForColors(int colors);

struct Rgb {
  std::uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The RGB of a colour value; system colours take the desktop's classic scheme.
Rgb ColorRgb(TColor c);

// What a cell is written with: palette indices (-1 without colours) and attributes.
struct TerminalAttr {
  int Fg = -1;
  int Bg = -1;
  bool Bold = false;
  bool Underline = false;
  bool Dim = false;
  bool Reverse = false;
  friend bool operator==(const TerminalAttr&, const TerminalAttr&) = default;
};

TerminalAttr ResolveStyle(const CellStyle& style, ColorDepth depth);

// The palette index nearest to the colour on a terminal of that depth (-1 for monochrome).
int PaletteIndex(TColor c, ColorDepth depth);

}  // namespace mac::hostapp::tui
