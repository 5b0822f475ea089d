/*
 * Paints message boxes and pick lists into an in-memory CellBuffer, so layout is checked without a
 * terminal. A state object holds what a box shows and takes its keys, and the painter draws that
 * state at the buffer's size. The results are read back as row text, or cell by cell where
 * position or style matters. Text offsets are bytes while cells are columns, so the two must be
 * converted before they are mixed.
 */
#include "hostapp/tui/DialogBoxes.h"

#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {
namespace {

// The newline after each row keeps a search from matching text that runs from the end of one row
// into the next.
std::string Screen(const CellBuffer& b) {
  std::string s;
  for (int row = 0; row < b.Rows(); ++row) s += b.RowText(row) + "\n";
  return s;
}

TEST(PaintMessageBox, TheBoxShowsTitleTextAndButtonsCentredOnTheScreen) {
  CellBuffer buffer(80, 24);
  MessageBoxState box("Confirma exclusão?", mtConfirmation, mbYesNo);
  PaintMessageBox(buffer, box);
  const std::string screen = Screen(buffer);
  EXPECT_NE(screen.find("Confirmação"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Confirma exclusão?"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[ Sim ] [ Não ]"), std::string::npos) << screen;
  // Centred: the text's row has as many blanks before the box as after it.
  for (int row = 0; row < buffer.Rows(); ++row) {
    const std::string text = buffer.RowText(row);
    if (text.find("Confirma exclusão?") == std::string::npos) continue;
    int left = 0, right = 0;
    while (buffer.At(left, row).Ch == U' ') ++left;
    while (buffer.At(buffer.Cols() - 1 - right, row).Ch == U' ') ++right;
    // An odd number of spare columns cannot be halved: a box 25 wide on 80 columns leaves 55, so
    // 27 and 28 blanks.
    EXPECT_LE(std::abs(left - right), 1) << text;
  }
  // The focused button shows on every terminal: reverse video without colours, the
  // selection's blue with them; the other button is plain on both.
  for (int row = 0; row < buffer.Rows(); ++row) {
    const std::string text = buffer.RowText(row);
    const std::size_t yes = text.find("[ Sim ]"), no = text.find("[ Não ]");
    if (yes == std::string::npos) continue;
    // Counting the characters before the match turns its byte offset into a column; adding 2 skips
    // "[ " and lands on the caption's first letter.
    const CellStyle focused = buffer.At(static_cast<int>(Utf8Length(text.substr(0, yes))) + 2, row).Style;
    const CellStyle other = buffer.At(static_cast<int>(Utf8Length(text.substr(0, no))) + 2, row).Style;
    EXPECT_TRUE(ResolveStyle(focused, ColorDepth::Monochrome).Reverse);
    EXPECT_FALSE(ResolveStyle(other, ColorDepth::Monochrome).Reverse);
    EXPECT_EQ(ResolveStyle(focused, ColorDepth::Eight).Bg, 4);
    EXPECT_NE(ResolveStyle(other, ColorDepth::Eight).Bg, 4);
    return;
  }
  ADD_FAILURE() << "no buttons\n" << screen;
}

// Width counts characters, not bytes: "Não há vôo com previsão" is 23 characters but 27 bytes, and
// still fits in 24. A newline forces a break, and empty text gives one empty line.
TEST(WrapText, LinesBreakAtBlanksAndWordsLongerThanALineAreCut) {
  const struct {
    const char* Text;
    int Width;
    std::vector<std::string> Want;
  } cases[] = {
      {"Filial deve ser informada.", 40, {"Filial deve ser informada."}},
      {"Não há vôo com previsão de passageiros para a data informada.", 24,
       {"Não há vôo com previsão", "de passageiros para a", "data informada."}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"uma\nduas linhas", 20, {"uma", "duas linhas"}},
      {"", 10, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.Text, c.Width), c.Want) << c.Text;
}

TEST(PaintPickList, ALongListScrollsSoThatTheHighlightedRowStaysOnScreen) {
  TPickRows rows;
  for (int i = 1; i <= 40; ++i) rows.push_back({std::to_string(1000 + i)});
  PickListState list("Vôo", {"Vôo"}, rows);
  CellBuffer buffer(80, 24);
  PaintPickList(buffer, list);
  ASSERT_EQ(list.PageRows(), 16);
  // Two pages of 16 move the highlight from index 0 to 32. It becomes the last visible row, so
  // indexes 17 to 32 show, which are 1018 to 1033; the counter is one-based, hence 33/40.
  list.HandleKey(KeyInput(VK_NEXT));
  list.HandleKey(KeyInput(VK_NEXT));
  EXPECT_EQ(list.Highlight(), 32);
  EXPECT_EQ(list.Top(), 32 - 16 + 1);
  PaintPickList(buffer, list);
  const std::string screen = Screen(buffer);
  EXPECT_NE(screen.find("1033"), std::string::npos);
  EXPECT_EQ(screen.find("1016"), std::string::npos);
  EXPECT_NE(screen.find("33/40"), std::string::npos);
}

TEST(PaintPickList, OnATerminalTooSmallForTheListItsRowsStayInsideTheFrame) {
  TPickRows rows;
  for (int i = 1; i <= 40; ++i) rows.push_back({std::to_string(1000 + i), "Cozinha"});
  for (const auto& [cols, rowsOnScreen] : {std::pair{20, 5}, std::pair{10, 3}, std::pair{30, 4}}) {
    PickListState list("Filial", {"Código", "Nome"}, rows);
    CellBuffer buffer(cols, rowsOnScreen);
    PaintPickList(buffer, list);
    std::string bottom = buffer.RowText(rowsOnScreen - 1);
    bottom = bottom.substr(bottom.find_first_not_of(' '));
    bottom = bottom.substr(0, bottom.find_last_not_of(' ') + 1);
    EXPECT_EQ(bottom.rfind("\xE2\x94\x94", 0), 0u) << bottom;  // └ at the left
    // The set is matched byte by byte, so a digit or letter of a list row painted over the bottom
    // edge is found as a foreign byte.
    EXPECT_EQ(bottom.find_first_not_of("\xE2\x94\x80\xE2\x94\x94\xE2\x94\x98"), std::string::npos) << bottom;
  }
}

}  // namespace
}  // namespace mac::hostapp::tui
