/*
 * Paints the full terminal screen into a CellBuffer and later tells what a click on it reaches.
 * PaintDesktop works back to front: the desktop's background, the shown forms with their frames,
 * then the menu bar, the open menu and the status line, so that what is painted later covers what
 * lies below. The menu bar must be painted before the open menu, which takes its column from the
 * MenuHits recorded there. The returned DesktopPaint is what FindClickTarget searches, so it has
 * to match the screen being clicked.
 */
#include "hostapp/tui/DesktopPainter.h"

#include <algorithm>

#include "hostapp/ShownParts.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Menus.h"

namespace mac::hostapp::tui {

namespace {

// Counts characters, not bytes, because the buffer gives a character one cell whatever its UTF-8
// length.
int Length(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

CellStyle BarStyle() { return Styled(clMenuText, clMenu); }

// A caption with its '&' letter underlined; returns the column after it.
int HotText(CellBuffer& buffer, int col, int row, const std::string& caption, const CellStyle& style) {
  const std::vector<char32_t> chars = Utf8Decode(caption);
  bool hot = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // Only the first '&' followed by another character marks a letter: "&Save" gives "Save" with
    // the S underlined. A doubled one before that stands for itself, so "A&&B" gives "A&B". An '&'
    // at the very end is written as it is.
    if (chars[i] == U'&' && !hot && i + 1 < chars.size()) {
      if (chars[i + 1] == U'&') ++i;
      else {
        hot = true;
        CellStyle underlined = style;
        underlined.Underline = true;
        col = buffer.Text(col, row, Utf8Encode(chars[++i]), underlined);
        continue;
      }
    }
    col = buffer.Text(col, row, Utf8Encode(chars[i]), style);
  }
  return col;
}

void PaintWindowFrame(CellBuffer& buffer, const TForm& form, const WindowPlacement& p, bool active) {
  const CellStyle border = Styled(clWindowFrame, form.Color());
  buffer.Fill(p.Frame, border);
  buffer.Frame(p.Frame, border);
  const CellStyle title = active ? Styled(clCaptionText, clActiveCaption, true)
                           : Styled(clInactiveCaptionText, clInactiveCaption, true);
  // The title covers the top edge between the two corners, which keep the frame's characters. It
  // must come after Frame, which would otherwise draw its line over it.
  const CellRect bar{p.Frame.Left + 1, p.Frame.Top, p.Frame.Right - 1, p.Frame.Top + 1};
  buffer.Fill(bar, title);
  // Two cells less than the bar, so that a blank stays on both sides of the longest caption. With
  // a bar of 20 and a caption of 9 the text starts (20 - 9) / 2 = 5 cells in.
  const std::string caption = FitText(form.Caption(), bar.Width() - 2);
  buffer.Text(bar.Left + (bar.Width() - Length(caption)) / 2, bar.Top, caption, title);
}

void PaintMenuBar(CellBuffer& buffer, const MenuBarState& menu, DesktopPaint& out) {
  const CellStyle bar = BarStyle();
  buffer.Fill({0, 0, buffer.Cols(), 1}, bar);
  int col = 1;
  const auto& menus = menu.Menus();
  for (std::size_t i = 0; i < menus.size(); ++i) {
    // A hidden menu takes no room, but i still counts it, so the index stored in a hit is the
    // position in Menus() that OpenMenu() is compared with.
    if (!menus[i]->Visible()) continue;
    const bool open = menu.IsOpen() && menu.OpenMenu() == static_cast<int>(i);
    CellStyle style = open ? SelectionStyle() : bar;
    style.Dim = !menus[i]->Enabled();
    const int start = col;
    col = buffer.Text(col, 0, " ", style);
    col = HotText(buffer, col, 0, menus[i]->Caption(), style);
    col = buffer.Text(col, 0, " ", style);
    // The hit includes the blank on either side of the caption; the gap cell skipped next belongs
    // to no menu.
    out.MenuHits.push_back({{start, 0, col, 1}, static_cast<int>(i)});
    ++col;
  }
  const std::string title = Application().Title();
  // The application's title is right-aligned with one blank after it, and left out when the menus
  // need the room. On 80 columns a title of 10 starts at column 69, if col is at most 68.
  if (col + Length(title) + 1 < buffer.Cols()) buffer.Text(buffer.Cols() - Length(title) - 1, 0, title, bar);
}

void PaintOpenMenu(CellBuffer& buffer, const MenuBarState& menu, const DesktopPaint& out) {
  if (!menu.IsOpen()) return;
  const std::vector<TMenuItem*> entries = menu.Entries(menu.OpenMenu());
  if (entries.empty()) return;
  int left = 1;
  for (const MenuHit& h : out.MenuHits)
    if (h.Menu == menu.OpenMenu()) left = h.Cells.Left;
  int width = 0;
  for (const TMenuItem* item : entries) {
    const std::string shortCut = item->ShortCut().Key ? KeyName(item->ShortCut()) : "";
    // Measured without the hot-key mark, since HotText does not write it either.
    width = std::max(width, Length(StripHotKey(item->Caption())) + (shortCut.empty() ? 0 : Length(shortCut) + 3));
  }
  width += 4;  // frame and the check mark
  // Shifts the box left when it would pass the right edge. The inner max keeps the upper bound
  // from going below 0, which std::clamp requires; on a very narrow terminal the box starts at
  // column 0 and the buffer clips it.
  left = std::clamp(left, 0, std::max(buffer.Cols() - width - 2, 0));
  const CellRect box{left, 1, left + width + 2, 1 + static_cast<int>(entries.size()) + 2};
  const CellStyle plain = BarStyle();
  buffer.Fill(box, plain);
  buffer.Frame(box, plain);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TMenuItem* item = entries[i];
    const int row = box.Top + 1 + static_cast<int>(i);
    if (item->IsLine()) {
      // A separator also replaces the frame's cells at both ends, so that the line joins the
      // sides.
      for (int col = box.Left + 1; col < box.Right - 1; ++col) buffer.Text(col, row, "\xE2\x94\x80", plain);
      buffer.Text(box.Left, row, "\xE2\x94\x9C", plain);
      buffer.Text(box.Right - 1, row, "\xE2\x94\xA4", plain);
      continue;
    }
    // Highlight() is an index into the entries with separators counted. An unusable entry can be
    // highlighted too: it keeps the selection style but with dimmed, gray text.
    CellStyle style = static_cast<int>(i) == menu.Highlight() ? SelectionStyle() : plain;
    style.Dim = !item->Usable();
    if (!item->Usable()) style.Fg = clGrayText;
    buffer.Fill({box.Left + 1, row, box.Right - 1, row + 1}, style);
    if (item->Checked()) buffer.Text(box.Left + 1, row, "\xE2\x9C\x93", style);
    HotText(buffer, box.Left + 3, row, item->Caption(), style);
    if (item->ShortCut().Key) {
      const std::string shortCut = KeyName(item->ShortCut());
      buffer.Text(box.Right - 2 - Length(shortCut), row, shortCut, style);
    }
  }
}

}  // namespace

// Bottom is exclusive: 25 rows give rows 1 to 23, between the menu bar on 0 and the status line on
// 24. With two rows or fewer the rectangle is empty.
CellRect DesktopCells(int cols, int rows) { return {0, 1, cols, std::max(rows - 1, 1)}; }

WindowPlacement PlaceForm(const TForm& form, const CellRect& desktop) {
  const TRect client = form.ClientRect();
  return PlaceWindow(client.Width(), client.Height(), desktop);
}

// Hits are searched from the last, because forms add theirs back to front. The first one
// containing the cell decides, even when it is a bare part, so a click never falls through to a
// window behind. The returned Target points into paint.Hits and is valid only while that vector
// lives unchanged.
ClickTarget FindClickTarget(const DesktopPaint& paint, int col, int row) {
  for (const MenuHit& h : paint.MenuHits)
    if (h.Cells.Contains({col, row})) return {h.Menu, nullptr};
  for (auto it = paint.Hits.rbegin(); it != paint.Hits.rend(); ++it) {
    if (!it->Cells.Contains({col, row})) continue;
    const auto* win = dynamic_cast<const TWinControl*>(it->Control);
    const bool bare = win && !win->FocusOnClick() && !it->Page && it->NavButton < 0;
    return {-1, bare ? nullptr : &*it};
  }
  return {};
}

DesktopPaint PaintDesktop(CellBuffer& buffer, const TForm* mainWindow, const MenuBarState& menu, const std::string& status) {
  DesktopPaint out;
  buffer.ResetClip();
  const CellRect desktop = DesktopCells(buffer.Cols(), buffer.Rows());
  buffer.Fill(desktop, Styled(clWindowText, clAppWorkSpace));

  const TForm* input = Application().ActiveForm();
  for (TForm* form : ShownForms(mainWindow)) {
    const WindowPlacement placement = PlaceForm(*form, desktop);
    const bool active = form == input;
    // Keeps a window larger than the desktop off the menu bar and the status line.
    buffer.SetClip(desktop);
    PaintWindowFrame(buffer, *form, placement, active);
    FormPainter painter(buffer, placement, active);
    painter.Paint(*form);
    buffer.ResetClip();
    if (active) out.Caret = painter.Caret();
    out.Hits.insert(out.Hits.end(), painter.Hits().begin(), painter.Hits().end());
  }

  PaintMenuBar(buffer, menu, out);
  PaintOpenMenu(buffer, menu, out);
  CellStyle line = Styled(clWindowText, clWindow);
  line.Reverse = true;
  const int last = buffer.Rows() - 1;
  // On a terminal of a single row the menu bar keeps that row and no status is painted.
  if (last > 0) {
    buffer.Fill({0, last, buffer.Cols(), last + 1}, line);
    buffer.TextFit(1, last, status, buffer.Cols() - 2, line);
  }
  if (menu.IsOpen()) out.Caret.Shown = false;
  return out;
}

}  // namespace mac::hostapp::tui
