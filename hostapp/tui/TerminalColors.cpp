#include "hostapp/tui/TerminalColors.h"

#include <array>
#include <limits>

namespace mac::hostapp::tui {

namespace {

// The classic desktop scheme, by system colour index.
constexpr std::array<Rgb, 25> kSystemRgb{{
    {0xC8, 0xC8, 0xC8},  // clScrollBar
    {0x00, 0x80, 0x80},  // clBackground
    {0x00, 0x00, 0x80},  // clActiveCaption
    {0x80, 0x80, 0x80},  // clInactiveCaption
    {0xC0, 0xC0, 0xC0},  // clMenu
    {0xFF, 0xFF, 0xFF},  // clWindow
    {0x00, 0x00, 0x00},  // clWindowFrame
    {0x00, 0x00, 0x00},  // clMenuText
    {0x00, 0x00, 0x00},  // clWindowText
    {0xFF, 0xFF, 0xFF},  // clCaptionText
    {0xC0, 0xC0, 0xC0},  // clActiveBorder
    {0xC0, 0xC0, 0xC0},  // clInactiveBorder
    {0x80, 0x80, 0x80},  // clAppWorkSpace
    {0x00, 0x00, 0xC0},  // clHighlight
    {0xFF, 0xFF, 0xFF},  // clHighlightText
    {0xC0, 0xC0, 0xC0},  // clBtnFace
    {0x80, 0x80, 0x80},  // clBtnShadow
    {0x80, 0x80, 0x80},  // clGrayText
    {0x00, 0x00, 0x00},  // clBtnText
    {0xC0, 0xC0, 0xC0},  // clInactiveCaptionText
    {0xFF, 0xFF, 0xFF},  // clBtnHighlight
    {0x40, 0x40, 0x40},  // cl3DDkShadow
    {0xE0, 0xE0, 0xE0},  // cl3DLight
    {0x00, 0x00, 0x00},  // clInfoText
    {0xFF, 0xFF, 0xE1},  // clInfoBk
}};

// The terminal's sixteen colours as xterm draws them.
constexpr std::array<Rgb, 16> kAnsiRgb{{
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
    {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
}};

int Distance(Rgb a, Rgb b) {
  const int dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
  return dr * dr + dg * dg + db * db;
}

int NearestAnsi(Rgb c, int count) {
  int best = 0, bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < count; ++i) {
    const int d = Distance(c, kAnsiRgb[static_cast<std::size_t>(i)]);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// The 6x6x6 cube and the grey ramp of a 256-colour terminal.
int CubeLevel(int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; }
int Nearest256(Rgb c) {
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int r = CubeLevel(c.R), g = CubeLevel(c.G), b = CubeLevel(c.B);
  const Rgb cube{static_cast<std::uint8_t>(kLevels[r]), static_cast<std::uint8_t>(kLevels[g]),
                 static_cast<std::uint8_t>(kLevels[b])};
  const int average = (c.R + c.G + c.B) / 3;
  const int greyStep = average > 238 ? 23 : (average - 3) / 10;
  const int greyValue = 8 + 10 * (greyStep < 0 ? 0 : greyStep);
  const auto grey = static_cast<std::uint8_t>(greyValue);
  if (greyStep >= 0 && Distance(c, {grey, grey, grey}) < Distance(c, cube)) return 232 + greyStep;
  return 16 + 36 * r + 6 * g + b;
}

// Where the nearest colour would lose what the colour says, the terminal's own colour that
// says it: the hint yellow stays yellow, the selection stays blue; with eight colours the
// menus and open lists are cyan, to stand apart from the windows and the cells under them.
int Preferred(TColor c, ColorDepth depth) {
  if (c == clInfoBk) return depth == ColorDepth::Full256 ? 230 : depth == ColorDepth::Sixteen ? 11 : 3;
  if (c == clHighlight || c == clActiveCaption) return depth == ColorDepth::Full256 ? 25 : 4;
  if (c == clMenu && depth == ColorDepth::Eight) return 6;
  return -1;
}

// With eight colours a grey has no neighbour of its own but the olive of the yellow: greys
// stay neutral, black or white by their lightness.
int NeutralEight(Rgb c) {
  constexpr int kLightGrey = 160;
  return c.R < kLightGrey ? 0 : 7;
}

bool IsDark(TColor c) {
  const Rgb rgb = ColorRgb(c);
  return 299 * rgb.R + 587 * rgb.G + 114 * rgb.B < 128 * 1000;
}

}  // namespace

CellStyle Styled(TColor fg, TColor bg, bool bold) {
  CellStyle s;
  s.Fg = fg;
  s.Bg = bg;
  s.Bold = bold;
  return s;
}

CellStyle SelectionStyle() { return Styled(clHighlightText, clHighlight); }

ColorDepth DepthForColors(int colors) {
  if (colors >= 256) return ColorDepth::Full256;
  if (colors >= 16) return ColorDepth::Sixteen;
  if (colors >= 8) return ColorDepth::Eight;
  return ColorDepth::Monochrome;
}

Rgb ColorRgb(TColor c) {
  if (IsSystemColor(c)) {
    const auto index = static_cast<std::size_t>(SystemColorIndex(c));
    return index < kSystemRgb.size() ? kSystemRgb[index] : Rgb{0, 0, 0};
  }
  if (c == clNone || c == clDefault) return {0xFF, 0xFF, 0xFF};
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
          static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

int PaletteIndex(TColor c, ColorDepth depth) {
  if (depth == ColorDepth::Monochrome) return -1;
  if (const int preferred = Preferred(c, depth); preferred >= 0) return preferred;
  const Rgb rgb = ColorRgb(c);
  switch (depth) {
    case ColorDepth::Full256: return Nearest256(rgb);
    case ColorDepth::Sixteen: return NearestAnsi(rgb, 16);
    default: return rgb.R == rgb.G && rgb.G == rgb.B ? NeutralEight(rgb) : NearestAnsi(rgb, 8);
  }
}

TerminalAttr ResolveStyle(const CellStyle& style, ColorDepth depth) {
  TerminalAttr attr;
  attr.Bold = style.Bold;
  attr.Underline = style.Underline;
  attr.Dim = style.Dim;
  attr.Reverse = style.Reverse;
  if (depth == ColorDepth::Monochrome) {
    // Light text on a dark background reads as reverse video; dark on light as normal.
    if (IsDark(style.Bg) && !IsDark(style.Fg)) attr.Reverse = !attr.Reverse;
    if (style.Field) attr.Underline = true;
    return attr;
  }
  attr.Bg = PaletteIndex(style.Bg, depth);
  if (depth == ColorDepth::Eight) {
    // Eight colours: a bright text is its dark twin in bold.
    const int fg16 = NearestAnsi(ColorRgb(style.Fg), 16);
    attr.Fg = fg16 >= 8 ? fg16 - 8 : fg16;
    if (fg16 > 8) attr.Bold = true;
    if (fg16 == 8) attr.Dim = true;
  } else {
    attr.Fg = PaletteIndex(style.Fg, depth);
  }
  if (attr.Fg == attr.Bg) attr.Fg = IsDark(style.Bg) ? (depth == ColorDepth::Full256 ? 231 : 7) : 0;
  return attr;
}

}  // namespace mac::hostapp::tui
