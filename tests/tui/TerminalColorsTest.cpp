/*
 * Checks how a cell's style, made of window colours and flags, becomes the attributes a terminal
 * can show at a given colour depth. The tests pass styles to ResolveStyle and compare palette
 * indexes, bold, reverse and underline. They cover exact indexes for the screen's main colours,
 * pairs that must stay distinguishable, and the fallback to attributes alone when there are no
 * colours.
 */
#include "hostapp/tui/TerminalColors.h"

#include "hostapp/tui/DropList.h"

#include <gtest/gtest.h>

namespace mac::hostapp::tui {
namespace {

CellStyle On(TColor fg, TColor bg) {
  CellStyle s;
  s.Fg = fg;
  s.Bg = bg;
  return s;
}

TEST(TerminalColors, TheScreensColoursKeepTheirMeaningAtEveryDepth) {
  // At 256 colours the indexes are those of the 6x6x6 colour cube, 16 + 36r + 6g + b with levels 0
  // to 5. The hint yellow is (5, 5, 4), so 16 + 180 + 30 + 4 = 230; the selection's blue is (0, 1,
  // 3), so 25.
  const struct {
    const char* Label;
    CellStyle Style;
    ColorDepth Depth;
    int Fg, Bg;
    bool Bold;
  } cases[] = {
      {"hint yellow, 256", On(clWindowText, clInfoBk), ColorDepth::Full256, 16, 230, false},
      {"hint yellow, 16", On(clWindowText, clInfoBk), ColorDepth::Sixteen, 0, 11, false},
      {"hint yellow, 8", On(clWindowText, clInfoBk), ColorDepth::Eight, 0, 3, false},
      {"selection, 256", On(clCaptionText, clHighlight), ColorDepth::Full256, 231, 25, false},
      {"selection, 16", On(clCaptionText, clHighlight), ColorDepth::Sixteen, 15, 4, false},
      {"selection, 8: white in bold", On(clCaptionText, clHighlight), ColorDepth::Eight, 7, 4, true},
      {"valid date blue on yellow, 8", On(clBlue, clInfoBk), ColorDepth::Eight, 4, 3, false},
      {"button face, 16", On(clBtnText, clBtnFace), ColorDepth::Sixteen, 0, 7, false},
      {"red value, 256", On(clRed, clWindow), ColorDepth::Full256, 196, 231, false},
  };
  for (const auto& c : cases) {
    const TerminalAttr a = ResolveStyle(c.Style, c.Depth);
    EXPECT_EQ(a.Fg, c.Fg) << c.Label;
    EXPECT_EQ(a.Bg, c.Bg) << c.Label;
    EXPECT_EQ(a.Bold, c.Bold) << c.Label;
    // With colours at hand the selection is told by its background, so reverse stays off; it would
    // swap the two indexes checked above.
    EXPECT_FALSE(a.Reverse) << c.Label;
  }
}

// An open list over a grid's cells, and the desktop behind the windows, at every depth.
TEST(TerminalColors, OpenListsStandApartFromTheCellsUnderThemAndTheDesktopIsNeutral) {
  for (ColorDepth depth : {ColorDepth::Eight, ColorDepth::Sixteen, ColorDepth::Full256}) {
    const int list = ResolveStyle(DropListStyle(), depth).Bg;
    // The comparison is made on resolved indexes, because two different colours can fall on the
    // same index once the palette is small.
    for (TColor cells : {clInfoBk, clWindow}) EXPECT_NE(list, ResolveStyle(On(clWindowText, cells), depth).Bg);
  }
  // With eight colours the grey desktop was the olive of the yellow; a grey stays neutral.
  const int desktop = ResolveStyle(On(clWindowText, clAppWorkSpace), ColorDepth::Eight).Bg;
  // Black (0) and white (7) are the two of the eight colours without a hue.
  EXPECT_TRUE(desktop == 0 || desktop == 7) << desktop;
  EXPECT_NE(desktop, ResolveStyle(On(clWindowText, clBtnFace), ColorDepth::Eight).Bg);  // windows stand out
}

TEST(TerminalColors, ATextNeverTakesTheColourOfItsBackground) {
  // The pairs need not be equal to collide: the highlight becomes 4 at eight colours, the blue
  // that navy is also nearest to.
  const struct {
    CellStyle Style;
    ColorDepth Depth;
  } cases[] = {
      {On(clWhite, clWindow), ColorDepth::Sixteen},
      {On(clBlack, clBlack), ColorDepth::Eight},
      {On(clNavy, clHighlight), ColorDepth::Eight},
      {On(clInfoBk, clInfoBk), ColorDepth::Full256},
  };
  for (const auto& c : cases) {
    const TerminalAttr a = ResolveStyle(c.Style, c.Depth);
    EXPECT_NE(a.Fg, a.Bg) << ColorToString(c.Style.Fg) << " on " << ColorToString(c.Style.Bg);
  }
}

TEST(TerminalColors, WithoutColoursTheSelectionIsReverseVideoAndFieldsAreUnderlined) {
  const struct {
    const char* Label;
    CellStyle Style;
    bool Reverse, Underline;
  } cases[] = {
      {"selection", On(clHighlightText, clHighlight), true, false},
      {"plain text", On(clWindowText, clBtnFace), false, false},
      {"hint yellow", On(clWindowText, clInfoBk), false, false},
      {"a marked mark on the selection turns back", [] {
         // The style's own reverse and the selection's cancel out, so the mark stands out as
         // normal video inside the reversed bar.
         CellStyle s = On(clHighlightText, clHighlight);
         s.Reverse = true;
         return s;
       }(), false, false},
      {"entry field", [] {
         CellStyle s = On(clWindowText, clInfoBk);
         s.Field = true;
         return s;
       }(), false, true},
  };
  for (const auto& c : cases) {
    const TerminalAttr a = ResolveStyle(c.Style, ColorDepth::Monochrome);
    // At this depth -1 stands in both places instead of a palette index, so the difference between
    // cells has to be carried by reverse and underline.
    EXPECT_EQ(a.Fg, -1) << c.Label;
    EXPECT_EQ(a.Bg, -1) << c.Label;
    EXPECT_EQ(a.Reverse, c.Reverse) << c.Label;
    EXPECT_EQ(a.Underline, c.Underline) << c.Label;
  }
}

}  // namespace
}  // namespace mac::hostapp::tui
