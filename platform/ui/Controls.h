#pragma once
// Controls with geometry, alignment, visibility, enabling, colour, font and hints; windowed
// controls with children, tab order, focus and keyboard events.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keys.h"

namespace mac {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Frames of forms; controls with a border use bsNone and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crHourGlass = -11;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
// The character by reference; '\0' drops it.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

class TWinControl;
class TForm;

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  // The form this control lies on (itself for a form), or null.
  TForm* ParentForm() const;

  // Geometry in pixels, relative to the parent's client area.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  // The client area in the control's own coordinates.
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientWidth(int w);
  virtual void SetClientHeight(int h);
  // Top left corner in the client coordinates of the form the control lies on.
  TPoint OriginInForm() const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool b);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool b);
  // Visible and enabled, itself and every parent, on a visible form.
  bool Showing() const;
  bool EnabledInParents() const;

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(std::string s) { caption_ = std::move(s); }

  TColor Color() const;
  void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool b) { parentColor_ = b; }
  // The font in force: the parent's while ParentFont holds. Changing the font through the
  // non-const accessor ends ParentFont.
  const TFont& Font() const;
  TFont& Font();
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool b) { parentFont_ = b; }

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string s) { hint_ = std::move(s); }
  bool ShowHint() const;
  void SetShowHint(bool b);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool b) { parentShowHint_ = b; }

  int Tag() const { return tag_; }
  void SetTag(int t) { tag_ = t; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }

  // Default action of a click (buttons press, menu-like controls act); fires OnClick.
  virtual void Click();
  TNotifyEvent OnClick;

protected:
  // Hook for controls whose look depends on their parent's (the grid follows its font).
  virtual void ParentChanged() {}
  void RequestParentAlign();

private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TFont font_;
  bool parentFont_ = true;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  int tag_ = 0;
  TCursor cursor_ = crDefault;
};

// A control without a window of its own: it never takes the focus (labels, speed buttons).
class TGraphicControl : public TControl {
public:
  using TControl::TControl;
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  const std::vector<TControl*>& Controls() const { return controls_; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // Whether c is this control or lies inside it.
  bool ContainsControl(const TControl* c) const;

  // Position in the parent's tab order. Setting it moves the siblings after it on; set before
  // the control has a parent, it applies when the parent is set.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool b) { tabStop_ = b; }

  // Visible and enabled, itself and every parent up to a visible form.
  bool CanFocus() const;
  // Moves the focus here through the form's focus engine; EInvalidOperation when the control
  // cannot take the focus.
  void SetFocus();
  // Holds the input focus of the active form.
  bool Focused() const;

  // The windowed controls inside, depth first, each container's children by tab order.
  std::vector<TWinControl*> TabOrderList() const;
  // The next (or previous) control after cur in the tab order that can take the focus and
  // has TabStop; wraps around; null when there is none.
  TWinControl* FindNextControl(TWinControl* cur, bool forward) const;
  // Moves the focus to FindNextControl(cur, forward) when there is one.
  void SelectNext(TWinControl* cur, bool forward);
  void SelectFirst();

  // Keyboard delivery: the event first, then (unless it dropped the key) the default handling.
  void PerformKeyDown(Word& Key, TShiftState Shift);
  void PerformKeyPress(char32_t& Key);

  // Lays the aligned children out inside AlignRect.
  void AlignControls();
  // The part of the client area that aligned children share (inside borders and bevels).
  virtual TRect AlignRect() const { return ClientRect(); }

  // Whether a click into the control gives it the focus (editors, grids, buttons do;
  // panels and other containers do not).
  virtual bool FocusOnClick() const { return false; }

  // A key that a control inside left unused, offered to each container on its way up to the
  // form (a page control takes Ctrl+Tab); set Key to 0 when it was used.
  virtual void DialogKey(Word& /*Key*/, TShiftState /*Shift*/) {}

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  // What a key does here now, for front ends that list the keys acting where the focus is.
  // The screen answers from the same rules its key handlers follow: nullopt leaves it to the
  // control's own behaviour, an empty text says the key does nothing here now, another text
  // names what the screen makes of it.
  std::function<std::optional<std::string>(const TKeyStroke& Key)> OnDescribeKey;
  std::optional<std::string> DescribeKey(const TKeyStroke& key) const {
    return OnDescribeKey ? OnDescribeKey(key) : std::nullopt;
  }

  // Called by the focus engine: the entry and exit of the focus (fire OnEnter/OnExit).
  virtual void DoEnter();
  virtual void DoExit();
  // Called by the focus engine when the control becomes the one holding the input focus.
  virtual void FocusReceived() {}

  void SetBounds(int left, int top, int width, int height) override;

protected:
  // Default key handling after the events; set Key to 0 when the key was used.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);
  virtual void ChildAdded(TControl*) {}
  virtual void ChildRemoved(TControl*) {}

private:
  friend class TControl;
  void InsertChild(TControl* c);
  void RemoveChild(TControl* c);
  void CollectTabOrder(std::vector<TWinControl*>& out) const;
  std::vector<TWinControl*> TabSiblings() const;  // windowed children sorted by tab order
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;  // windowed children in tab order
  bool tabStop_ = false;
  bool aligning_ = false;
  int pendingTabOrder_ = -1;
};

}  // namespace mac
