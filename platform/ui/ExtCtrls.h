/*
 * Each class overrides AlignRect to keep aligned children off its own frame, and holds just the
 * settings that frame depends on, plus a panel's text alignment.
 */
#pragma once
// Containers: panels with bevels and border, group boxes, scroll boxes.
#include "platform/ui/Controls.h"

namespace mac {

// Only bvNone takes no room; bvSpace insets the children just as the lowered and raised bevels do.
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* owner);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel b);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel b);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int w);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  TAlignment Alignment() const { return alignment_; }
  // Needs no realignment, since AlignRect does not depend on it.
  void SetAlignment(TAlignment a) { alignment_ = a; }
  // Inside the border and the bevels.
  TRect AlignRect() const override;

private:
  TPanelBevel bevelInner_ = bvNone;
  TPanelBevel bevelOuter_ = bvRaised;
  // Shared by both bevels and counted once for each one present; it has no effect while both are
  // bvNone.
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = taCenter;
};

class TGroupBox : public TWinControl {
public:
  explicit TGroupBox(TComponent* owner);
  // Inside the frame, below the caption line.
  TRect AlignRect() const override;
};

class TScrollBox : public TWinControl {
public:
  explicit TScrollBox(TComponent* owner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle b);
  TRect AlignRect() const override;

private:
  TBorderStyle borderStyle_ = bsSingle;
};

}  // namespace mac
