/*
 * Computes the area each container leaves for its aligned children, by shrinking the client
 * rectangle in AlignRect. Setters that change a frame's thickness store the value and then call
 * AlignControls, so the children are laid out against the new area.
 */
#include "platform/ui/ExtCtrls.h"

namespace mac {
namespace {

TRect Inset(TRect r, int left, int top, int right, int bottom) {
  return Rect(r.Left + left, r.Top + top, r.Right - right, r.Bottom - bottom);
}

}  // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetBevelInner(TPanelBevel b) {
  bevelInner_ = b;
  AlignControls();
}

void TPanel::SetBevelOuter(TPanelBevel b) {
  bevelOuter_ = b;
  AlignControls();
}

void TPanel::SetBevelWidth(int w) {
  bevelWidth_ = w;
  AlignControls();
}

void TPanel::SetBorderWidth(int w) {
  borderWidth_ = w;
  AlignControls();
}

// Each bevel other than bvNone adds the full bevel width: border 2 with both bevels at width 1
// takes 2 + 1 + 1 = 4 from every side.
TRect TPanel::AlignRect() const {
  int edge = borderWidth_ + (bevelInner_ != bvNone ? bevelWidth_ : 0) +
             (bevelOuter_ != bvNone ? bevelWidth_ : 0);
  return Inset(ClientRect(), edge, edge, edge, edge);
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 105); }

// The caption line takes the height of one text line.
TRect TGroupBox::AlignRect() const { return Inset(ClientRect(), 2, 15, 2, 2); }

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TScrollBox::SetBorderStyle(TBorderStyle b) {
  borderStyle_ = b;
  AlignControls();
}

TRect TScrollBox::AlignRect() const {
  return borderStyle_ == bsNone ? ClientRect() : Inset(ClientRect(), 2, 2, 2, 2);
}

}  // namespace mac
