/*
 * Checks text measuring with character widths supplied by the browser, and the canvas and colour
 * conversion that go with it. Widths are stored per font key and summed per text, and WebCanvas
 * measures through the same TextMetrics, so its alignment follows the supplied table.
 */
#include "hostapp/web/TextMetrics.h"

#include <gtest/gtest.h>

#include "hostapp/web/DesktopState.h"

namespace mac::hostapp::web {
namespace {

// Every character 5.5 pixels wide, '1' 6.25 and 'ç' 7.
std::vector<int> Widths() {
  // Widths are in 64ths of a pixel: 352 / 64 = 5.5, 400 / 64 = 6.25 and 448 / 64 = 7.
  std::vector<int> w(kMeasuredCount, 352);
  w['1' - kFirstMeasured] = 400;
  w[U'ç' - kFirstMeasured] = 448;
  return w;
}

TEST(TextMetrics, SumsTheBrowsersWidthsBeforeRounding) {
  TextMetrics metrics;
  metrics.SetWidths("11", Widths());
  TFont font;
  EXPECT_EQ(FontKey(font), "11");
  EXPECT_EQ(metrics.TextWidth(font, ""), 0);
  EXPECT_EQ(metrics.TextWidth(font, "ab"), 11);
  EXPECT_EQ(metrics.TextWidth(font, "111"), 19);  // 18.75
  // 352 + 448 + 352 + 352 = 1504, and 1504 / 64 = 23.5, rounded up. Rounding each character first
  // would give 6 + 7 + 6 + 6 = 25.
  EXPECT_EQ(metrics.TextWidth(font, "ação"), 24);  // 23.5
}

TEST(TextMetrics, AFontNotMeasuredYetCountsTheHeadlessWidth) {
  TextMetrics metrics;
  metrics.SetWidths("11", Widths());
  TFont bold;
  bold.SetStyle({fsBold});
  EXPECT_EQ(FontKey(bold), "11b");
  EXPECT_EQ(metrics.TextWidth(bold, "abc"), 3 * kHeadlessCharWidth);
}

TEST(TextMetrics, ACharacterOutsideTheTableCountsAsAnM) {
  TextMetrics metrics;
  std::vector<int> w = Widths();
  w['M' - kFirstMeasured] = 640;
  metrics.SetWidths("11", w);
  // The three bytes are one character, counted once with the width of M: 640 / 64 = 10.
  EXPECT_EQ(metrics.TextWidth(TFont{}, "\xE2\x80\xA6"), 10);  // …
}

TEST(TextMetrics, TheCanvasRightAlignsWithTheBrowsersWidths) {
  TextMetrics metrics;
  metrics.SetWidths("11", Widths());
  WebCanvas canvas(metrics);
  const TRect cell = Rect(100, 0, 170, 18);
  const std::string text = "1,1";
  canvas.TextOut(cell.Right - canvas.TextWidth(text) - 2, 2, text);
  EXPECT_EQ(canvas.Ops().back().X, 170 - 18 - 2);  // 6.25 + 5.5 + 6.25
}

TEST(TextMetrics, SystemColoursBecomeTheClassicPalette) {
  EXPECT_EQ(CssColor(clInfoBk), "#ffffe1");
  EXPECT_EQ(CssColor(clBtnFace), "#d4d0c8");
  EXPECT_EQ(CssColor(clHighlight), "#0a246a");
  EXPECT_EQ(CssColor(clRed), "#ff0000");
  EXPECT_EQ(CssColor(clNavy), "#000080");
  // TColor keeps red in the lowest byte, so 0x336699 is written in reverse byte order for CSS.
  EXPECT_EQ(CssColor(static_cast<TColor>(0x00336699)), "#996633");
}

}  // namespace
}  // namespace mac::hostapp::web
