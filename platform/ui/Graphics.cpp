/*
 * Names colours, notifies a listener when a font changes, and records drawing calls for later
 * inspection. The recording canvas paints nothing: a drawing call appends one entry with the brush
 * and font values of that moment, so later changes to either leave earlier entries alone. The
 * queries scan this ordered list against a rectangle. Those that return entries give pointers into
 * the list, which must not be used after another drawing call or Clear.
 */
#include "platform/ui/Graphics.h"

#include <cstdio>

#include "platform/text/Utf8.h"

namespace mac {
namespace {

struct ColorName {
  TColor Color;
  const char* Name;
};

constexpr ColorName kColorNames[] = {
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"},
    {clOlive, "clOlive"}, {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"},
    {clGray, "clGray"}, {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"},
    {clYellow, "clYellow"}, {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},
    {clWhite, "clWhite"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

// Shared edges count, so a rectangle covers itself. Two fills that cover an area only together do
// not pass.
bool Covers(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
         outer.Bottom >= inner.Bottom;
}

}  // namespace

std::string ColorToString(TColor c) {
  for (const ColorName& n : kColorNames)
    if (n.Color == c) return n.Name;
  char buf[16];
  // The cast prints system colours beyond the table as plain hex, such as $FF000019. The text
  // needs 10 of the 16 bytes: the sign, eight digits and the terminator.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
  return buf;
}

void TFont::Changed() {
  // Setters get here after storing, even when the value is the same, so a listener reads the new
  // state.
  if (OnChange) OnChange();
}

void TFont::SetName(std::string n) {
  name_ = std::move(n);
  Changed();
}

void TFont::SetHeight(int h) {
  height_ = h;
  Changed();
}

// 72 points to the inch, 96 pixels to the inch.
int TFont::Size() const { return (height_ < 0 ? -height_ : height_) * 72 / 96; }

void TFont::SetSize(int points) {
  // Adding 36, half the divisor, rounds to the nearest pixel: 8 points give 804 / 72, hence -11.
  // The negative sign marks a character height.
  height_ = -(points * 96 + 36) / 72;
  Changed();
}

void TFont::SetColor(TColor c) {
  color_ = c;
  Changed();
}

void TFont::SetStyle(TFontStyles s) {
  style_ = s;
  Changed();
}

void TFont::SetCharset(int c) {
  charset_ = c;
  Changed();
}

void TFont::Assign(const TFont& other) {
  // Fields are written directly because five setters would notify five times. OnChange is not
  // copied; this font keeps its own listener.
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  style_ = other.style_;
  charset_ = other.charset_;
  Changed();
}

TRecordingCanvas::TRecordingCanvas(int charWidth, int lineHeight)
    : charWidth_(charWidth), lineHeight_(lineHeight) {}

TCanvasOp TRecordingCanvas::Make(TCanvasOpKind kind) const {
  TCanvasOp op;
  op.Kind = kind;
  op.BrushColor = Brush().Color();
  op.FontColor = Font().Color();
  op.FontStyle = Font().Style();
  return op;
}

void TRecordingCanvas::FillRect(const TRect& r) {
  TCanvasOp op = Make(TCanvasOpKind::FillRect);
  op.Rect = r;
  ops_.push_back(std::move(op));
}

void TRecordingCanvas::TextOut(int x, int y, std::string_view text) {
  TCanvasOp op = Make(TCanvasOpKind::TextOut);
  op.X = x;
  op.Y = y;
  // Copied, since the caller's buffer may be gone when the entry is read.
  op.Text = std::string(text);
  ops_.push_back(std::move(op));
}

void TRecordingCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  TCanvasOp op = Make(TCanvasOpKind::TextRect);
  op.Rect = r;
  op.X = x;
  op.Y = y;
  // The whole text is kept, including what the rectangle would clip.
  op.Text = std::string(text);
  ops_.push_back(std::move(op));
}

void TRecordingCanvas::DrawFocusRect(const TRect& r) {
  TCanvasOp op = Make(TCanvasOpKind::FocusRect);
  op.Rect = r;
  ops_.push_back(std::move(op));
}

int TRecordingCanvas::TextWidth(std::string_view text) const {
  // Counts characters, not bytes: three characters are 18 pixels at the default width of 6, even
  // if they take more bytes in UTF-8.
  return static_cast<int>(Utf8Length(text)) * charWidth_;
}

int TRecordingCanvas::TextHeight(std::string_view) const { return lineHeight_; }

std::vector<const TCanvasOp*> TRecordingCanvas::TextsIn(const TRect& r) const {
  std::vector<const TCanvasOp*> out;
  // Only the origin decides. Text that starts left of the rectangle and runs into it is not found,
  // and an origin on the right or bottom edge is outside.
  for (const TCanvasOp& op : ops_)
    if ((op.Kind == TCanvasOpKind::TextOut || op.Kind == TCanvasOpKind::TextRect) &&
        r.Contains({op.X, op.Y}))
      out.push_back(&op);
  return out;
}

const TCanvasOp* TRecordingCanvas::LastFillCovering(const TRect& r) const {
  // Scans from the newest entry back. Text rectangles do not count as fills here, unlike in
  // VisibleText.
  for (auto it = ops_.rbegin(); it != ops_.rend(); ++it)
    if (it->Kind == TCanvasOpKind::FillRect && Covers(it->Rect, r)) return &*it;
  return nullptr;
}

// A fill or a text rectangle over the whole area wipes what was drawn there before.
const TCanvasOp* TRecordingCanvas::VisibleText(const TRect& r) const {
  const TCanvasOp* text = nullptr;
  for (const TCanvasOp& op : ops_) {
    // This test must come before the next one: a text rectangle over the area first wipes the
    // older text, then becomes the visible text itself if its origin lies inside. If the origin
    // lies outside, the result is null.
    if ((op.Kind == TCanvasOpKind::FillRect || op.Kind == TCanvasOpKind::TextRect) && Covers(op.Rect, r))
      text = nullptr;
    if ((op.Kind == TCanvasOpKind::TextOut || op.Kind == TCanvasOpKind::TextRect) && r.Contains({op.X, op.Y}))
      text = &op;
  }
  return text;
}

bool TRecordingCanvas::HasFocusRect(const TRect& r) const {
  // Later fills do not cancel a recorded frame; it counts until Clear.
  for (const TCanvasOp& op : ops_)
    if (op.Kind == TCanvasOpKind::FocusRect && op.Rect == r) return true;
  return false;
}

}  // namespace mac
