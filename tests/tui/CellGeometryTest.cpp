#include "hostapp/tui/CellGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mac::hostapp::tui {
namespace {

TEST(CellGeometry, TheScaleIsTheFinestAtWhichTheClientFitsAndTheCoarsestWhereNothingDoes) {
  const struct {
    const char* Label;
    int WidthPx, HeightPx, Cols, Rows;
    CellScale Want;
  } cases[] = {
      // MAC03000's client area in the window an 80x24 terminal leaves (78x20 inside the frame).
      {"MAC03000 at 80x24", 528, 354, 78, 20, {7, 18}},
      {"MAC03000 at 120x40", 528, 354, 118, 36, {6, 13}},
      {"MAC03000 at 100x30", 528, 354, 98, 26, {6, 14}},
      {"MAC03001 at 80x24", 396, 142, 78, 20, {6, 13}},
      {"exactly fitting", 420, 180, 70, 10, {6, 18}},
      {"too small: clipped at the coarsest", 528, 354, 40, 10, {7, 18}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseScale(c.WidthPx, c.HeightPx, c.Cols, c.Rows), c.Want) << c.Label;
}

TEST(CellGeometry, ControlsThatDoNotOverlapInPixelsNeverShareACell) {
  // The filter strip of MAC03000 in form coordinates: two rows of edits and lookup buttons.
  const TRect strip[] = {
      Bounds(50, 38, 52, 21),  Bounds(105, 38, 21, 21), Bounds(132, 38, 261, 21), Bounds(433, 38, 89, 21),
      Bounds(107, 63, 54, 21), Bounds(166, 63, 21, 21), Bounds(192, 63, 54, 21),  Bounds(251, 63, 21, 21),
      Bounds(278, 63, 245, 21),
  };
  for (const CellScale scale : {CellScale{6, 13}, CellScale{7, 18}, CellScale{7, 14}}) {
    for (std::size_t i = 0; i < std::size(strip); ++i)
      for (std::size_t j = i + 1; j < std::size(strip); ++j) {
        const CellRect a = ControlCells(strip[i], scale), b = ControlCells(strip[j], scale);
        EXPECT_TRUE(IsEmpty(Intersect(a, b))) << "controls " << i << " and " << j << " at " << scale.PixelsPerCol
                                             << "x" << scale.PixelsPerRow;
        EXPECT_FALSE(IsEmpty(a));
      }
    // The two rows of the strip stay apart, and each edit takes one row.
    EXPECT_LT(ControlCells(strip[0], scale).Top, ControlCells(strip[4], scale).Top);
    EXPECT_EQ(ControlCells(strip[0], scale).Height(), 1);
  }
}

TEST(CellGeometry, AShortControlTakesTheRowOfItsMiddleATallOneItsRowsFromTopToBottom) {
  const struct {
    TRect Px;
    CellScale Scale;
    CellRect Want;
  } cases[] = {
      {Bounds(8, 41, 30, 13), {7, 18}, {1, 2, 5, 3}},       // a caption beside an edit
      {Bounds(50, 38, 52, 21), {7, 18}, {7, 2, 14, 3}},     // the edit itself
      {Bounds(0, 94, 528, 233), {7, 18}, {0, 5, 75, 18}},   // the page control
      {Bounds(0, 0, 3, 3), {7, 18}, {0, 0, 1, 1}},          // tiny controls keep a cell
      {Bounds(-14, -36, 14, 36), {7, 18}, {-2, -2, 0, 0}},  // scrolled out to the left and above
  };
  for (const auto& c : cases) EXPECT_EQ(ControlCells(c.Px, c.Scale), c.Want);
}

TEST(CellGeometry, InnerCellsOfNeighbouringGridCellsLeaveTheCellOfTheLineBetween) {
  // Two grid columns of 100 and 60 pixels after an indicator of 12, one pixel line apart.
  const CellRect first = InnerCells(Bounds(12, 18, 100, 17), 7, 18);
  const CellRect second = InnerCells(Bounds(113, 18, 60, 17), 7, 18);
  EXPECT_EQ(first, (CellRect{2, 1, 16, 2}));
  EXPECT_EQ(second, (CellRect{17, 1, 24, 2}));
  EXPECT_LT(first.Right, second.Left);
}

TEST(CellGeometry, WindowsAreCentredInTheDesktopAndStartAtItsCornerWhereTheyDoNotFit) {
  // MAC03000's client area at 80x24 and at 132x43: centred both ways, the empty cells shared.
  for (const CellRect desktop : {CellRect{0, 1, 80, 23}, CellRect{0, 1, 132, 42}}) {
    const WindowPlacement p = PlaceWindow(528, 354, desktop);
    EXPECT_LE(std::abs((p.Frame.Left - desktop.Left) - (desktop.Right - p.Frame.Right)), 1);
    EXPECT_LE(std::abs((p.Frame.Top - desktop.Top) - (desktop.Bottom - p.Frame.Bottom)), 1);
    EXPECT_EQ(p.Client, (CellRect{p.Frame.Left + 1, p.Frame.Top + 1, p.Frame.Right - 1, p.Frame.Bottom - 1}));
  }
  const WindowPlacement clipped = PlaceWindow(528, 354, {0, 1, 40, 11});
  EXPECT_EQ(clipped.Frame.Left, 0);
  EXPECT_EQ(clipped.Frame.Top, 1);
}

}  // namespace
}  // namespace mac::hostapp::tui
