/*
 * Draws a form and its controls into the cell buffer by walking the control tree: Paint clips to
 * the client area and calls PaintChildren, which gives each visible control its cells and hands it
 * to PaintControl, and that picks the drawing method by type and recurses into containers. Along
 * the way the methods append to hits_ in painting order, set caret_ for the focused control and
 * queue open lists in overlays_. The overlays run last, once the form's clip is lifted. Paint does
 * not reset hits_ or caret_, so a second call on the same painter adds to the results of the
 * first.
 */
#include "hostapp/tui/FormPainter.h"

#include <algorithm>

#include "host/BtnPesquisa.h"
#include "hostapp/ButtonLabels.h"
#include "hostapp/tui/DropList.h"
#include "hostapp/tui/GridPainter.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::tui {

namespace {

const char* const kDropDownMark = "\xE2\x96\xBC";  // ▼

// Labels and navigators lie on their parent's surface, so they take its colour; a control without
// a parent falls back to its own.
TColor BackgroundOf(const TControl& c) { return c.Parent() ? c.Parent()->Color() : c.Color(); }

int Length(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

// Writes a label whose first letter is its Alt+letter key, that letter underlined.
void TextWithHotLetter(CellBuffer& buffer, int col, int row, const std::string& text, CellStyle style, bool hot) {
  // Cut by characters, not bytes, so that an accented first letter stays whole.
  const std::string first = Utf8Substr(text, 0, 1);
  CellStyle hotStyle = style;
  hotStyle.Underline = hot;
  col = buffer.Text(col, row, first, hotStyle);
  buffer.Text(col, row, Utf8Substr(text, 1), style);
}

}  // namespace

FormPainter::FormPainter(CellBuffer& buffer, const WindowPlacement& placement, bool active)
    : buffer_(buffer), placement_(placement), active_(active) {}

// The result is not clipped: a control designed partly outside the form gets cells outside the
// client area, and the callers intersect them.
CellRect FormPainter::CellsOf(const TControl& c) const {
  const TPoint origin = c.OriginInForm();
  return Offset(ControlCells(Bounds(origin.X, origin.Y, c.Width(), c.Height()), placement_.Scale),
                placement_.Client.Left, placement_.Client.Top);
}

// False for every control of an inactive form, which therefore shows no focus mark, selection or
// caret.
bool FormPainter::IsFocused(const TWinControl& c) const { return active_ && form_ && form_->ActiveControl() == &c; }

void FormPainter::Paint(TForm& form) {
  form_ = &form;
  const CellRect saved = buffer_.Clip();
  buffer_.SetClip(placement_.Client);
  buffer_.Fill(placement_.Client, Styled(clWindowText, form.Color()));
  PaintChildren(form, placement_.Client);
  buffer_.SetClip(saved);
  // The overlays run after the old clip is back, so a list may reach past the form's client area,
  // and after all controls, so none covers it.
  for (const auto& overlay : overlays_) overlay();
  overlays_.clear();
}

// Works out the cells of all children, in the order of children, hidden ones included, since
// PaintChildren uses the same index for both. With two buttons designed at cells 0..3 and 3..6 of
// a container starting at 0 and labels of 5 and 4 characters, the first takes 0..5 and the second,
// pushed past a blank cell, 6..10.
std::vector<CellRect> FormPainter::ToolRowCells(const std::vector<TControl*>& children,
                                                const CellRect& parentCells) const {
  std::vector<CellRect> cells;
  cells.reserve(children.size());
  for (TControl* c : children) cells.push_back(CellsOf(*c));
  // Left to right within each row, each tool button pushed past the one before it.
  std::vector<std::size_t> order(children.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only the indices are sorted; cells must keep matching children by position.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return cells[a].Top != cells[b].Top ? cells[a].Top < cells[b].Top : cells[a].Left < cells[b].Left;
  });
  int row = -1, end = parentCells.Left;
  for (std::size_t i : order) {
    if (cells[i].Top != row) row = cells[i].Top, end = parentCells.Left;
    auto* button = dynamic_cast<TSpeedButton*>(children[i]);
    // Other visible controls are not moved, but the tool buttons after them in the row start past
    // their right edge. Hidden ones take no room.
    if (!button || !button->Visible()) {
      if (children[i]->Visible()) end = std::max(end, cells[i].Right);
      continue;
    }
    const int want = Length(ToolButtonLabel(*button));
    CellRect& r = cells[i];
    const int left = std::max(r.Left, end);
    const int width = std::max(r.Width(), want);
    r.Left = left;
    // A button never grows past its container; PaintToolButton then shortens the label to what is
    // left.
    r.Right = std::min(left + width, parentCells.Right);
    end = r.Right + 1;
  }
  return cells;
}

void FormPainter::PaintChildren(TWinControl& parent, const CellRect& clip) {
  const std::vector<TControl*> children = parent.Controls();
  const std::vector<CellRect> cells = ToolRowCells(children, clip);
  // Containers first, so that the controls lying on the same cells come out on top.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < children.size(); ++i) {
      TControl* c = children[i];
      if (!c->Visible()) continue;
      auto* win = dynamic_cast<TWinControl*>(c);
      const bool container = win && win->ControlCount() > 0;
      // The first pass takes the controls that have children, the second the rest. A panel with no
      // children counts as the rest and is painted among the plain controls, in their order.
      if ((pass == 0) != container) continue;
      PaintControl(*c, cells[i], clip);
    }
}

// The type tests run in order and the first match wins. The plain TWinControl branch must stay
// after the grid, edit, combo, button and page control ones, as these are window controls too and
// would otherwise be drawn as empty containers.
void FormPainter::PaintControl(TControl& c, const CellRect& cells, const CellRect& clip) {
  const CellRect shown = Intersect(cells, clip);
  if (IsEmpty(shown)) return;
  const CellRect saved = buffer_.Clip();
  buffer_.SetClip(shown);
  // Recorded before the control is drawn, so that the hits of its tabs, navigator buttons and
  // children come later in the list than its own.
  hits_.push_back({shown, &c});

  if (auto* grid = dynamic_cast<TDBGrid*>(&c)) {
    const GridPaint g = PaintGrid(buffer_, *grid, cells, placement_.Scale.PixelsPerCol, IsFocused(*grid), overlays_);
    if (g.CaretShown && IsFocused(*grid)) caret_ = {true, g.CaretCol, g.CaretRow};
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(&c)) {
    PaintEdit(*edit, cells);
  } else if (auto* combo = dynamic_cast<TComboBox*>(&c)) {
    PaintCombo(*combo, cells);
  } else if (auto* button = dynamic_cast<TButton*>(&c)) {
    PaintButton(*button, cells);
  } else if (auto* tool = dynamic_cast<TSpeedButton*>(&c)) {
    PaintToolButton(*tool, cells);
  } else if (auto* label = dynamic_cast<TLabel*>(&c)) {
    // A label's cell is where its text went, for the clicks.
    buffer_.SetClip(clip);
    // The clip widens to the parent's because a label's text may be longer than its designed
    // cells. PaintLabel adds no hits, so the last one is still this label's and can be replaced.
    hits_.back().Cells = Intersect(PaintLabel(c, StripHotKey(label->Caption()), label->Alignment(), label->AutoSize(), cells), clip);
  } else if (auto* text = dynamic_cast<TDBText*>(&c)) {
    buffer_.SetClip(clip);
    hits_.back().Cells = Intersect(PaintLabel(c, text->Text(), text->Alignment(), true, cells), clip);
  } else if (auto* nav = dynamic_cast<TDBNavigator*>(&c)) {
    PaintNavigator(*nav, cells);
  } else if (auto* pages = dynamic_cast<TPageControl*>(&c)) {
    buffer_.Fill(cells, Styled(clWindowText, c.Color()));
    PaintTabs(*pages, cells);
    PaintChildren(*pages, shown);
  } else if (auto* win = dynamic_cast<TWinControl*>(&c)) {
    buffer_.Fill(cells, Styled(clWindowText, c.Color()));
    if (!c.Caption().empty() && (dynamic_cast<TPanel*>(&c) || dynamic_cast<TGroupBox*>(&c))) {
      const bool group = dynamic_cast<TGroupBox*>(&c) != nullptr;
      // A group box has its caption on its top row, one cell in; a panel has it in the middle. A
      // 6-character caption on a panel 20 cells wide and 3 high starts at column 7 of row 1.
      const int row = group ? cells.Top : cells.Top + cells.Height() / 2;
      const std::string caption = FitText(c.Caption(), cells.Width());
      const int col = group ? cells.Left + 1 : cells.Left + (cells.Width() - Length(caption)) / 2;
      buffer_.Text(col, row, caption, Styled(c.Font().Color(), c.Color(), group));
    }
    PaintChildren(*win, shown);
  }
  buffer_.SetClip(saved);
}

CellRect FormPainter::PaintLabel(TControl& c, const std::string& text, TAlignment alignment, bool autoSize,
                                 const CellRect& cells) {
  CellStyle style = Styled(c.EnabledInParents() ? c.Font().Color() : clGrayText, BackgroundOf(c),
                          c.Font().Style().Contains(fsBold));
  // A label shows its whole text; one aligned to the right or centre grows the other way.
  int col = cells.Left;
  // The start may fall left of the cells: a text of 14 characters in cells 5..15 starts at column
  // 1 and still ends at 15.
  if (!autoSize && alignment == taRightJustify) col = cells.Right - Length(text);
  if (!autoSize && alignment == taCenter) col = cells.Left + (cells.Width() - Length(text)) / 2;
  const int end = buffer_.Text(col, cells.Top, text, style);
  return {col, cells.Top, end, cells.Top + 1};
}

void FormPainter::PaintEdit(TCustomEdit& e, const CellRect& cells) {
  const bool enabled = e.EnabledInParents();
  CellStyle style = Styled(enabled ? e.Font().Color() : clGrayText, e.Color());
  style.Field = true;
  style.Dim = !enabled;
  buffer_.Fill(cells, style);
  const std::vector<char32_t> chars = Utf8Decode(e.DisplayText());
  // The text keeps a blank from the field's left edge while it has room, as an edit's margin
  // keeps it from the caption before it.
  const int length = static_cast<int>(chars.size());
  // The margin is given up before it would cost the caret its place: in 10 cells a text of 8
  // characters starts at cell 1 and leaves the last cell for a caret after it, while one of 9
  // starts at cell 0.
  const int margin = cells.Width() >= 4 && length + 1 < cells.Width() ? 1 : 0;
  const int left = cells.Left + margin;
  const int width = std::max(cells.Width() - margin, 1);
  const bool focused = IsFocused(e);
  // The text scrolls so that the caret stays inside the field.
  const int first = focused ? std::max(0, e.CaretPos() - width + 1) : 0;
  for (int i = first; i < length && i - first < width; ++i) {
    CellStyle cell = style;
    if (focused && e.SelLength() > 0 && i >= e.SelStart() && i < e.SelStart() + e.SelLength()) {
      cell = SelectionStyle();
    }
    buffer_.Text(left + i - first, cells.Top, Utf8Encode(chars[static_cast<std::size_t>(i)]), cell);
  }
  if (focused) caret_ = {true, left + e.CaretPos() - first, cells.Top};
}

void FormPainter::PaintCombo(TComboBox& combo, const CellRect& cells) {
  const bool enabled = combo.EnabledInParents();
  const bool focused = IsFocused(combo);
  CellStyle style = Styled(enabled ? combo.Font().Color() : clGrayText, combo.Color());
  style.Field = true;
  style.Dim = !enabled;
  buffer_.Fill(cells, style);
  CellStyle textStyle = style;
  const std::string text = combo.Text();
  // While the list is open the highlight belongs to its item, so the field itself goes back to
  // plain colours.
  if (focused && !combo.DroppedDown()) textStyle = SelectionStyle();
  buffer_.TextFit(cells.Left + 1, cells.Top, text, std::max(cells.Width() - 2, 0), textStyle);
  CellStyle button = Styled(clBtnText, clBtnFace);
  buffer_.Text(cells.Right - 1, cells.Top, kDropDownMark, button);
  if (focused) caret_ = {true, cells.Left, cells.Top};
  if (combo.DroppedDown()) {
    const std::vector<std::string> items = combo.Items().List();
    const int highlight = combo.HighlightIndex();
    const int rows = combo.DropDownCount();
    // The list is painted after this method has returned, so the cells, items and numbers are
    // captured by value.
    overlays_.push_back([this, cells, items, highlight, rows] { PaintDropList(buffer_, cells, items, highlight, rows); });
  }
}

void FormPainter::PaintButton(TButton& b, const CellRect& cells) {
  CellStyle style = Styled(b.EnabledInParents() ? clBtnText : clGrayText, clBtnFace);
  style.Reverse = IsFocused(b);
  buffer_.Fill(cells, style);
  // Two cells are kept for the brackets at the button's edges.
  const std::string caption = FitText(StripHotKey(b.Caption()), std::max(cells.Width() - 2, 1));
  buffer_.Text(cells.Left, cells.Top, "[", style);
  buffer_.Text(cells.Left + (cells.Width() - Length(caption)) / 2, cells.Top, caption, style);
  buffer_.Text(cells.Right - 1, cells.Top, "]", style);
}

void FormPainter::PaintToolButton(TSpeedButton& b, const CellRect& cells) {
  const bool enabled = b.EnabledInParents();
  CellStyle style = Styled(enabled ? clBtnText : clGrayText, clBtnFace);
  style.Dim = !enabled;
  style.Reverse = b.Down();
  buffer_.Fill(cells, style);
  const std::string label = ToolButtonLabel(b);
  if (dynamic_cast<TBtnPesquisa*>(&b)) {
    // Brackets are added only where at least one cell is left between them. This label is not
    // shortened: when too long it starts at the left edge and the clip cuts its end.
    const std::string shown = cells.Width() >= 3 ? "[" + label + "]" : label;
    buffer_.Text(cells.Left + std::max((cells.Width() - Length(shown)) / 2, 0), cells.Top, shown, style);
    return;
  }
  const std::string shown = FitText(label, cells.Width());
  TextWithHotLetter(buffer_, cells.Left + (cells.Width() - Length(shown)) / 2, cells.Top, shown, style,
                    active_ && enabled);
}

void FormPainter::PaintTabs(TPageControl& pc, const CellRect& cells) {
  int col = cells.Left;
  const bool focused = IsFocused(pc);
  for (TTabSheet* page : pc.PageList()) {
    if (!page->TabVisible()) continue;
    const bool current = page == pc.ActivePage();
    const bool enabled = page->Enabled();
    // Brackets and blanks take the same two cells, so changing the page does not shift the tabs or
    // their hits.
    const std::string caption = current ? "[" + page->Caption() + "]" : " " + page->Caption() + " ";
    CellStyle style = Styled(enabled ? clBtnText : clGrayText, pc.Color(), current);
    style.Dim = !enabled;
    style.Reverse = current && focused;
    const int end = buffer_.Text(col, cells.Top, caption, style);
    hits_.push_back({Intersect({col, cells.Top, end, cells.Top + 1}, cells), &pc, page});
    col = end + 1;
  }
}

void FormPainter::PaintNavigator(TDBNavigator& nav, const CellRect& cells) {
  buffer_.Fill(cells, Styled(clBtnText, BackgroundOf(nav)));
  std::vector<TNavigateBtn> shown;
  for (int b = nbFirst; b <= nbRefresh; ++b)
    if (nav.VisibleButtons().Contains(static_cast<TNavigateBtn>(b))) shown.push_back(static_cast<TNavigateBtn>(b));
  if (shown.empty()) return;
  // Each button gets an equal share, its last cell left blank as a gap, and the remainder is split
  // between the sides: 10 buttons in 43 cells take 4 each, 3 of them coloured, starting at cell 1.
  const int width = std::max(cells.Width() / static_cast<int>(shown.size()), 1);
  int col = cells.Left + (cells.Width() - width * static_cast<int>(shown.size())) / 2;
  // The buttons fill the navigator's height: on a navigator of several rows they take the row
  // of its middle, the row of the captions beside it.
  const int row = placement_.Client.Top + FloorDiv(nav.OriginInForm().Y + nav.Height() / 2, placement_.Scale.PixelsPerRow);
  for (TNavigateBtn b : shown) {
    const bool enabled = nav.ButtonEnabled(b);
    CellStyle style = Styled(enabled ? clBtnText : clGrayText, clBtnFace);
    style.Dim = !enabled;
    const std::string mark = NavigatorMark(b);
    const CellRect button{col, row, col + width - 1, row + 1};
    buffer_.Fill(button, style);
    buffer_.Text(col + (width - 1 - Length(mark)) / 2, row, mark, style);
    // The hit carries the button's number beside the navigator; disabled buttons are recorded as
    // well.
    hits_.push_back({Intersect(button, cells), &nav, nullptr, static_cast<int>(b)});
    col += width;
  }
}

}  // namespace mac::hostapp::tui
