/*
 * Draws the message box, the pick list and the busy notice over what the buffer already holds. The
 * painters share one path: measure the texts, let CentredBox draw the frame and clip to its
 * inside, then write into the rectangle it returns. That clip is still in force when a painter
 * returns, so whoever paints next must set its own, as CentredBox does. PaintPickList also changes
 * its state object, by telling it how many rows fit on a page.
 */
#include "hostapp/tui/DialogBoxes.h"

#include <algorithm>

#include "hostapp/ButtonLabels.h"
#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

namespace {

int Length(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

CellStyle BoxStyle() { return Styled(clWindowText, clBtnFace); }

}  // namespace

// Breaks a text into lines of at most width characters, at least 1. Line ends in the text are
// kept, and empty paragraphs become empty lines, so the result has at least one line even for an
// empty text; "a\n" gives "a" and "".
std::vector<std::string> WrapText(const std::string& text, int width) {
  std::vector<std::string> lines;
  width = std::max(width, 1);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    std::string paragraph = text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    do {
      const std::vector<char32_t> chars = Utf8Decode(paragraph);
      if (static_cast<int>(chars.size()) <= width) {
        lines.push_back(paragraph);
        break;
      }
      // The search starts at the character just past the line, which exists because the paragraph
      // is longer than width, so a word that fills the line exactly stays whole. "one two three"
      // at 8 finds the blank at 7 and gives "one two" and "three".
      int cut = width;
      while (cut > 0 && chars[static_cast<std::size_t>(cut)] != U' ') --cut;
      // The blank at the break is dropped. Without a blank to break at, the word is cut at width:
      // "abcdefgh" at 3 gives "abc", "def", "gh". This must be computed before cut is reset below,
      // as cut == 0 is what tells the two cases apart.
      const int next = cut > 0 ? cut + 1 : width;
      if (cut == 0) cut = width;
      lines.push_back(Utf8Substr(paragraph, 0, static_cast<std::size_t>(cut)));
      paragraph = Utf8Substr(paragraph, static_cast<std::size_t>(next));
    } while (!paragraph.empty());
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return lines;
}

// Adds a frame and one blank column on both sides, limited to the buffer. An inner width of 60 on
// 80 columns gives a box of 64 from column 8, with the inside from 10 up to 70. The clip is reset
// first, or one left by earlier painting could cut the box.
CellRect CentredBox(CellBuffer& buffer, int innerCols, int innerRows, const std::string& title, const CellStyle& style) {
  const int cols = std::min(innerCols + 4, buffer.Cols());
  const int rows = std::min(innerRows + 2, buffer.Rows());
  const int left = (buffer.Cols() - cols) / 2;
  const int top = (buffer.Rows() - rows) / 2;
  const CellRect box{left, top, left + cols, top + rows};
  buffer.ResetClip();
  buffer.Fill(box, style);
  buffer.Frame(box, style, title);
  // What the box holds stays inside its frame, also on a terminal too small for it.
  const CellRect inner{box.Left + 2, box.Top + 1, box.Right - 2, box.Bottom - 1};
  buffer.SetClip(inner);
  return inner;
}

void PaintMessageBox(CellBuffer& buffer, const MessageBoxState& box) {
  int buttonsWidth = 0;
  // Five more cells than the caption: "[ " and " ]" around it and the gap after it.
  for (TMsgDlgBtn b : box.Buttons()) buttonsWidth += Length(ButtonCaption(b)) + 5;
  // The whole text is measured, line ends included, so a message of several lines may get a box
  // wider than its longest line. The upper bound is never below 20, as std::clamp needs its bounds
  // in order.
  const int width = std::clamp(std::max(Length(box.Text()), buttonsWidth), 20, std::max(buffer.Cols() - 8, 20));
  const std::vector<std::string> lines = WrapText(box.Text(), width);
  const CellStyle style = BoxStyle();
  // The two extra rows are a blank one and the buttons' row at the bottom.
  const CellRect inner = CentredBox(buffer, width, static_cast<int>(lines.size()) + 2, MessageTitle(box.Type()), style);
  // One line is centred; several read as a text, from the left.
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, Length(line));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int indent = lines.size() == 1 ? (inner.Width() - Length(lines[i])) / 2 : (inner.Width() - widest) / 2;
    buffer.Text(inner.Left + indent, inner.Top + static_cast<int>(i), lines[i], style);
  }
  // buttonsWidth counts a gap after the last button too; the + 1 takes it out of the centring.
  int col = inner.Left + (inner.Width() - buttonsWidth + 1) / 2;
  for (std::size_t i = 0; i < box.Buttons().size(); ++i) {
    const CellStyle button = static_cast<int>(i) == box.Focus() ? SelectionStyle() : style;
    const std::string caption = ButtonCaption(box.Buttons()[i]);
    col = buffer.Text(col, inner.Bottom - 1, "[ ", button);
    CellStyle hot = button;
    hot.Underline = true;
    col = buffer.Text(col, inner.Bottom - 1, Utf8Substr(caption, 0, 1), hot);
    col = buffer.Text(col, inner.Bottom - 1, Utf8Substr(caption, 1) + " ]", button);
    ++col;
  }
}

void PaintPickList(CellBuffer& buffer, PickListState& list) {
  const TPickRows& rows = list.Rows();
  std::vector<int> widths;
  for (const std::string& c : list.Columns()) widths.push_back(Length(c));
  // Columns are as wide as their longest text, heading included. Texts beyond the last heading are
  // neither measured nor written.
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], Length(row[i]));
  int width = 0;
  for (int w : widths) width += w + 1;
  const std::string keys = "  Enter escolhe  Esc cancela";
  // The 8 cells beside the key hint leave room for the position counter, such as "12/345".
  width = std::clamp(std::max({width, Length(list.Title()) + 2, Length(keys) + 8}), 20, std::max(buffer.Cols() - 8, 20));
  // The page height depends on the terminal, so it is set before PageRows() sizes the box and
  // bounds the loop. On 24 rows at most 16 are asked for, which with heading, hint and frame makes
  // a box of 20.
  list.SetPageRows(std::min(static_cast<int>(rows.size()), buffer.Rows() - 8));
  const CellStyle style = BoxStyle();
  const CellRect inner = CentredBox(buffer, width, list.PageRows() + 2, list.Title(), style);

  auto writeRow = [&](int row, const std::vector<std::string>& texts, const CellStyle& s) {
    int col = inner.Left;
    for (std::size_t i = 0; i < texts.size() && i < widths.size(); ++i) {
      buffer.TextFit(col, row, texts[i], inner.Right - col, s);
      col += widths[i] + 1;
    }
  };
  CellStyle header = style;
  header.Bold = true;
  header.Underline = true;
  // Filling the row first carries the underline across the gaps between columns; the highlighted
  // row below is filled for the same reason.
  buffer.Fill({inner.Left, inner.Top, inner.Right, inner.Top + 1}, header);
  writeRow(inner.Top, list.Columns(), header);
  for (int i = 0; i < list.PageRows() && list.Top() + i < static_cast<int>(rows.size()); ++i) {
    const int index = list.Top() + i;
    CellStyle s = style;
    if (index == list.Highlight()) {
      s = SelectionStyle();
      buffer.Fill({inner.Left, inner.Top + 1 + i, inner.Right, inner.Top + 2 + i}, s);
    }
    writeRow(inner.Top + 1 + i, rows[static_cast<std::size_t>(index)], s);
  }
  // The highlight counts from 0 and is shown from 1, so the third of twelve reads "3/12"; an empty
  // list reads "0/0".
  const std::string hint = std::to_string(rows.empty() ? 0 : list.Highlight() + 1) + "/" + std::to_string(rows.size()) + keys;
  buffer.TextFit(inner.Left, inner.Bottom - 1, hint, inner.Width(), style);
}

void PaintBusy(CellBuffer& buffer, int kind, int elapsedSeconds, int limitSeconds) {
  const std::string text = BusyText(kind);
  const std::string clock = BusyClockText(elapsedSeconds, limitSeconds);
  CellStyle style = BoxStyle();
  style.Bold = true;
  // The box fits the longer of the two texts and has a second row only when there is a clock text.
  const CellRect inner = CentredBox(buffer, std::max(Length(text), Length(clock)), clock.empty() ? 1 : 2, "", style);
  buffer.Text(inner.Left, inner.Top, text, style);
  if (!clock.empty()) buffer.Text(inner.Left, inner.Top + 1, clock, style);
}

}  // namespace mac::hostapp::tui
