/*
 * Holds the state of the message box and the pick list, and paints these and the busy box in the
 * middle of the buffer. HandleKey changes the state and tells the caller when an answer has been
 * given; Paint shows the state as it stands. All three boxes are drawn with CentredBox, which
 * leaves the clip on the box's inside. The pick list's Paint also sets the page size its key
 * handling relies on.
 */
#include "hostapp/tui/DialogBoxes.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

namespace {

int Length(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

CellStyle BoxStyle() { return Styled(clWindowText, clBtnFace); }

// The order in which buttons stand and take the focus, since a button set has none of its own. A
// button missing from this list would never be shown.
constexpr TMsgDlgBtn kButtonOrder[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry,
                                       mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

}  // namespace

// The first letter is also the button's key: HandleKey compares it and Paint underlines it, so a
// button on offer must have a caption that is not empty.
const char* ButtonCaption(TMsgDlgBtn b) {
  switch (b) {
    case mbYes: return "Sim";
    case mbNo: return "Não";
    case mbOK: return "OK";
    case mbCancel: return "Cancelar";
    case mbAbort: return "Abortar";
    case mbRetry: return "Repetir";
    case mbIgnore: return "Ignorar";
    case mbAll: return "Todos";
    case mbNoToAll: return "Não para todos";
    case mbYesToAll: return "Sim para todos";
    case mbHelp: return "Ajuda";
  }
  return "";
}

std::string MessageTitle(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return "Aviso";
    case mtError: return "Erro";
    case mtInformation: return "Informação";
    case mtConfirmation: return "Confirmação";
    case mtCustom: break;
  }
  return Application().Title();
}

// Wraps by characters, not bytes, and treats each line feed as the end of a paragraph. An empty
// paragraph gives an empty line, so blank lines survive, and an empty text still gives one line.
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
      // The search for a blank starts one past the last cell, so a word that ends exactly at the
      // width stays whole: "abc def ghi" at width 7 gives "abc def" and "ghi", and the blank
      // between them is dropped.
      int cut = width;
      while (cut > 0 && chars[static_cast<std::size_t>(cut)] != U' ') --cut;
      // A word longer than the line is cut at the width and nothing is skipped. next must be
      // worked out before cut is changed, or the character at the cut would be lost as if it were
      // a blank.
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

// The frame and a blank column on each side add 4 columns, the frame alone 2 rows. For 30 by 3
// cells on an 80 by 25 buffer the box is 34 by 5 at column 23, row 10, and the inside starts at
// column 25, row 11. The clip stays on that inside after the return.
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

MessageBoxState::MessageBoxState(std::string text, TMsgDlgType type, TMsgDlgButtons buttons)
    : text_(std::move(text)), type_(type) {
  for (TMsgDlgBtn b : kButtonOrder)
    if (buttons.Contains(b)) buttons_.push_back(b);
  // There is at least one button from here on, which the modulo by n and the lookups by focus_ in
  // HandleKey need.
  if (buttons_.empty()) buttons_.push_back(mbOK);
}

std::optional<TModalResult> MessageBoxState::HandleKey(const TerminalInput& in) {
  const int n = static_cast<int>(buttons_.size());
  if (in.Kind == InputKind::Char) {
    if (in.Ch == U' ') return ButtonResult(buttons_[static_cast<std::size_t>(focus_)]);
    const char32_t wanted = LowerChar(in.Ch);
    for (TMsgDlgBtn b : buttons_)
      if (LowerChar(Utf8Decode(ButtonCaption(b)).front()) == wanted) return ButtonResult(b);
    return std::nullopt;
  }
  if (in.Kind != InputKind::Key) return std::nullopt;
  switch (in.Stroke.Key) {
    case VK_RETURN: return ButtonResult(buttons_[static_cast<std::size_t>(focus_)]);
    case VK_ESCAPE:
      // Esc stands for the first of these the box has, and does nothing when it has none. KeyHints
      // goes through the same list to name that button, so the two must change together.
      for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
        if (std::find(buttons_.begin(), buttons_.end(), b) != buttons_.end()) return ButtonResult(b);
      return std::nullopt;
    // Adding n - 1 steps back without going negative: from 0 of 3 buttons, (0 + 2) % 3 is 2, the
    // last one.
    case VK_LEFT: focus_ = (focus_ + n - 1) % n; break;
    case VK_RIGHT: focus_ = (focus_ + 1) % n; break;
    case VK_TAB: focus_ = (focus_ + (in.Stroke.Shift.Contains(ssShift) ? n - 1 : 1)) % n; break;
    default: break;
  }
  return std::nullopt;
}

std::vector<KeyHint> MessageBoxState::KeyHints() const {
  std::vector<KeyHint> keys{{"Enter", "aciona"}};
  if (buttons_.size() > 1) keys.push_back({"\xE2\x86\x90\xE2\x86\x92/Tab", "botão"});
  for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
    if (std::find(buttons_.begin(), buttons_.end(), b) != buttons_.end()) {
      keys.push_back({"Esc", ButtonCaption(b)});
      break;
    }
  return keys;
}

void MessageBoxState::Paint(CellBuffer& buffer) const {
  int buttonsWidth = 0;
  // The brackets and their blanks take 4 cells and the gap after the button 1, so "OK" counts 7.
  for (TMsgDlgBtn b : buttons_) buttonsWidth += Length(ButtonCaption(b)) + 5;
  // The upper bound is never below 20, as std::clamp needs its bounds in order. The length is that
  // of the whole text, line feeds included, so with several lines the box may be wider than any of
  // them.
  const int width = std::clamp(std::max(Length(text_), buttonsWidth), 20, std::max(buffer.Cols() - 8, 20));
  const std::vector<std::string> lines = WrapText(text_, width);
  const CellStyle style = BoxStyle();
  // The two extra rows are a blank one and the row of buttons.
  const CellRect inner = CentredBox(buffer, width, static_cast<int>(lines.size()) + 2, MessageTitle(type_), style);
  // One line is centred; several read as a text, from the left.
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, Length(line));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int indent = lines.size() == 1 ? (inner.Width() - Length(lines[i])) / 2 : (inner.Width() - widest) / 2;
    buffer.Text(inner.Left + indent, inner.Top + static_cast<int>(i), lines[i], style);
  }
  // The gap counted after the last button is not drawn, hence the + 1: a lone "OK" in 20 cells
  // starts at (20 - 7 + 1) / 2 = 7 and leaves 7 cells on each side.
  int col = inner.Left + (inner.Width() - buttonsWidth + 1) / 2;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const CellStyle button = static_cast<int>(i) == focus_ ? SelectionStyle() : style;
    const std::string caption = ButtonCaption(buttons_[i]);
    col = buffer.Text(col, inner.Bottom - 1, "[ ", button);
    CellStyle hot = button;
    hot.Underline = true;
    col = buffer.Text(col, inner.Bottom - 1, Utf8Substr(caption, 0, 1), hot);
    col = buffer.Text(col, inner.Bottom - 1, Utf8Substr(caption, 1) + " ]", button);
    ++col;
  }
}

PickListState::PickListState(std::string title, std::vector<std::string> columns, TPickRows rows)
    : title_(std::move(title)), columns_(std::move(columns)), rows_(std::move(rows)) {}

// Keeps the highlight on a row that exists and scrolls no further than needed to show it: with 10
// rows a page and top_ at 0, moving to row 12 sets top_ to 3. An empty list is left alone.
void PickListState::Move(int to) {
  const int n = static_cast<int>(rows_.size());
  if (n == 0) return;
  highlight_ = std::clamp(to, 0, n - 1);
  if (highlight_ < top_) top_ = highlight_;
  if (highlight_ >= top_ + pageRows_) top_ = highlight_ - pageRows_ + 1;
}

std::vector<KeyHint> PickListState::KeyHints() {
  return {{"\xE2\x86\x91\xE2\x86\x93 PgUp/PgDn", "linha"}, {"Enter", "escolhe"}, {"Esc", "cancela"}, {"letra", "busca"}};
}

PickListState::Outcome PickListState::HandleKey(const TerminalInput& in) {
  const int n = static_cast<int>(rows_.size());
  if (in.Kind == InputKind::Char) {
    // A typed character goes to the next row whose first column starts with it.
    const char32_t wanted = LowerChar(in.Ch);
    // The search starts after the highlighted row and wraps round, so typing the same letter again
    // steps through the matching rows. Rows with an empty first column are passed over, as they
    // have no first character to compare.
    for (int step = 1; step <= n; ++step) {
      const int i = (highlight_ + step) % n;
      const auto& row = rows_[static_cast<std::size_t>(i)];
      if (!row.empty() && !row.front().empty() && LowerChar(Utf8Decode(row.front()).front()) == wanted) {
        Move(i);
        break;
      }
    }
    return Outcome::Open;
  }
  if (in.Kind != InputKind::Key) return Outcome::Open;
  switch (in.Stroke.Key) {
    // Enter on an empty list cancels, so Picked always comes with a row to pick.
    case VK_RETURN: return n > 0 ? Outcome::Picked : Outcome::Cancelled;
    case VK_ESCAPE: return Outcome::Cancelled;
    case VK_UP: Move(highlight_ - 1); break;
    case VK_DOWN: Move(highlight_ + 1); break;
    case VK_PRIOR: Move(highlight_ - pageRows_); break;
    case VK_NEXT: Move(highlight_ + pageRows_); break;
    case VK_HOME: Move(0); break;
    case VK_END: Move(n - 1); break;
    default: break;
  }
  return Outcome::Open;
}

void PickListState::Paint(CellBuffer& buffer) {
  std::vector<int> widths;
  for (const std::string& c : columns_) widths.push_back(Length(c));
  // A column is as wide as its heading or its longest text; texts beyond the last heading are
  // neither measured nor shown.
  for (const auto& row : rows_)
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], Length(row[i]));
  int width = 0;
  for (int w : widths) width += w + 1;
  const std::string keys = "  Enter escolhe  Esc cancela";
  // The 8 cells added to the key hints hold the row counter, up to one such as "123/4567".
  width = std::clamp(std::max({width, Length(title_) + 2, Length(keys) + 8}), 20, std::max(buffer.Cols() - 8, 20));
  // The 8 rows held back cover the frame, the heading and the hint line, and leave some of the
  // screen in view: of 25 rows the list gets at most 17 and the box 21.
  pageRows_ = std::max(std::min(static_cast<int>(rows_.size()), buffer.Rows() - 8), 1);
  // The page size may have changed since the last painting, so top_ is set again to keep the
  // highlight in view.
  Move(highlight_);
  const CellStyle style = BoxStyle();
  const CellRect inner = CentredBox(buffer, width, pageRows_ + 2, title_, style);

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
  // Filled first, so that the underline runs across the whole row and not just under the headings.
  buffer.Fill({inner.Left, inner.Top, inner.Right, inner.Top + 1}, header);
  writeRow(inner.Top, columns_, header);
  for (int i = 0; i < pageRows_ && top_ + i < static_cast<int>(rows_.size()); ++i) {
    const int index = top_ + i;
    CellStyle s = style;
    if (index == highlight_) {
      s = SelectionStyle();
      buffer.Fill({inner.Left, inner.Top + 1 + i, inner.Right, inner.Top + 2 + i}, s);
    }
    writeRow(inner.Top + 1 + i, rows_[static_cast<std::size_t>(index)], s);
  }
  // Rows are counted from 1 for the user; an empty list shows "0/0".
  const std::string hint = std::to_string(rows_.empty() ? 0 : highlight_ + 1) + "/" + std::to_string(rows_.size()) + keys;
  buffer.TextFit(inner.Left, inner.Bottom - 1, hint, inner.Width(), style);
}

// Kind 1 goes with the applies and with the verify command, which reads: only what both do.
std::string BusyText(int kind) {
  return kind == 0 ? "Aguarde... lendo do servidor" : "Aguarde... o servidor está processando";
}

std::string BusyClockText(int elapsedSeconds, int limitSeconds) {
  // An empty text means that it is too early for a clock; PaintBusy then draws a box of one line,
  // and one of two lines later.
  if (elapsedSeconds < kBusyClockAfterSeconds) return {};
  return std::to_string(elapsedSeconds) + " s (desiste aos " + std::to_string(limitSeconds) + " s)";
}

void PaintBusy(CellBuffer& buffer, int kind, int elapsedSeconds, int limitSeconds) {
  const std::string text = BusyText(kind);
  const std::string clock = BusyClockText(elapsedSeconds, limitSeconds);
  CellStyle style = BoxStyle();
  style.Bold = true;
  const CellRect inner = CentredBox(buffer, std::max(Length(text), Length(clock)), clock.empty() ? 1 : 2, "", style);
  buffer.Text(inner.Left, inner.Top, text, style);
  if (!clock.empty()) buffer.Text(inner.Left, inner.Top + 1, clock, style);
}

}  // namespace mac::hostapp::tui
