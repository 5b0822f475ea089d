/*
 * Implements the control tree below a form: parent links, inherited colour and font, visibility,
 * focus, tab order and alignment. A parent holds its children in controls_ and the windowed ones
 * also in tabList_, whose order is the tab order; InsertChild and RemoveChild keep both in step.
 * When an aligned child changes its bounds, alignment or visibility, the parent runs
 * AlignControls, and the new sizes travel through SetBounds into nested containers. Focus checks
 * climb the parent links and need a TForm at the root.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/ui/Forms.h"

namespace mac {

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Any change made through the font ends inheritance from the parent; Font() below suspends this
  // hook while it copies.
  font_.OnChange = [this] { parentFont_ = false; };
}

TControl::~TControl() {
  if (parent_) {
    if (TForm* form = ParentForm()) form->ControlDestroying(this);
    parent_->RemoveChild(this);
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    // The old form has to be told before the link is cut, since ParentForm finds it by climbing
    // parent_.
    if (TForm* form = ParentForm()) form->ControlDestroying(this);
    parent_->RemoveChild(this);
  }
  // Set before InsertChild, which may apply a tab order or an alignment that reads the parent.
  parent_ = parent;
  if (parent_) parent_->InsertChild(this);
  ParentChanged();
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  // Only the topmost control counts: a tree whose root is not a form yields null.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Unchanged bounds stop here, so repeating a layout that already fits triggers no further
  // alignment.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (align_ != alNone) RequestParentAlign();
}

// Keeps the difference between outer and client size: with width 300 and client width 292, asking
// for 400 sets 408.
void TControl::SetClientWidth(int w) { SetWidth(w + (width_ - ClientWidth())); }
void TControl::SetClientHeight(int h) { SetHeight(h + (height_ - ClientHeight())); }

TPoint TControl::OriginInForm() const {
  TPoint p{left_, top_};
  // Stops before the root, so the form's own position is left out. A button at 10,5 in a panel at
  // 20,30 on the form gives 30,35.
  for (const TControl* c = parent_; c && c->parent_; c = c->parent_) {
    p.X += c->left_;
    p.Y += c->top_;
  }
  return p;
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  RequestParentAlign();
}

void TControl::RequestParentAlign() {
  if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool b) {
  if (b == visible_) return;
  visible_ = b;
  // A hidden control gives up its aligned space and a shown one claims it, so the siblings must
  // move.
  if (align_ != alNone) RequestParentAlign();
}

void TControl::SetEnabled(bool b) { enabled_ = b; }

bool TControl::Showing() const {
  const TControl* c = this;
  for (; c; c = c->parent_) {
    if (!c->visible_) return false;
    // Visible flags alone are not enough: a tree not rooted in a form is not showing.
    if (!c->parent_) return dynamic_cast<const TForm*>(c) != nullptr;
  }
  return false;
}

bool TControl::EnabledInParents() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

TColor TControl::Color() const {
  // Climbs until a control has its own colour or has no parent; the root answers with its own
  // value.
  return parentColor_ && parent_ ? parent_->Color() : color_;
}

void TControl::SetColor(TColor c) {
  color_ = c;
  parentColor_ = false;
}

const TFont& TControl::Font() const {
  return parentFont_ && parent_ ? parent_->Font() : font_;
}

TFont& TControl::Font() {
  if (parentFont_ && parent_) {
    // Take the parent's values without ending ParentFont: only a change through the
    // returned font does that.
    auto hook = std::move(font_.OnChange);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly to keep
    // Assign from calling it.
    font_.OnChange = nullptr;
    // The const overload only reads; the other one would also overwrite the parent's stored font.
    font_.Assign(static_cast<const TControl*>(parent_)->Font());
    font_.OnChange = std::move(hook);
  }
  return font_;
}

bool TControl::ShowHint() const {
  return parentShowHint_ && parent_ ? parent_->ShowHint() : showHint_;
}

void TControl::SetShowHint(bool b) {
  showHint_ = b;
  parentShowHint_ = false;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The form forgets a focus inside while the way up to it still stands.
  if (Parent())
    if (TForm* form = ParentForm()) form->ControlDestroying(this);
  // Children may outlive their parent (they are freed by their owner): they lose it here.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
  tabList_.clear();
}

void TWinControl::InsertChild(TControl* c) {
  controls_.push_back(c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    tabList_.push_back(w);
    // An order set before there was a parent is applied once and reset to -1, so a later move to
    // another parent appends at the end.
    if (w->pendingTabOrder_ >= 0) w->SetTabOrder(std::exchange(w->pendingTabOrder_, -1));
  }
  ChildAdded(c);
  // Comes after ChildAdded, which may itself change the alignment, as TPageControl does for its
  // pages.
  if (c->Align() != alNone) AlignControls();
}

void TWinControl::RemoveChild(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
  ChildRemoved(c);
  if (c->Align() != alNone) AlignControls();
}

bool TWinControl::ContainsControl(const TControl* c) const {
  // The walk starts at c itself, so a control contains itself.
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) {
    pendingTabOrder_ = std::max(order, 0);
    return;
  }
  auto& list = Parent()->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The control is already out of the list, so order is its final position: in a, b, c, moving a
  // to 1 gives b, a, c. Larger values mean the end.
  int at = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + at, this);
}

bool TWinControl::CanFocus() const {
  const TControl* c = this;
  // The loop ends at the root, whose own flags are tested below once it proves to be a form.
  for (; c->Parent(); c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  const auto* form = dynamic_cast<const TForm*>(c);
  return form && form->Visible() && form->Enabled();
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ParentForm()->FocusControl(this);
}

bool TWinControl::Focused() const {
  TForm* form = ParentForm();
  return form && form->Visible() && form->ActiveControl() == this &&
         Application().ActiveForm() == form;
}

void TWinControl::CollectTabOrder(std::vector<TWinControl*>& out) const {
  // Depth first: a container comes before its children, and they come before its next sibling.
  for (TWinControl* w : tabList_) {
    out.push_back(w);
    w->CollectTabOrder(out);
  }
}

std::vector<TWinControl*> TWinControl::TabOrderList() const {
  std::vector<TWinControl*> out;
  CollectTabOrder(out);
  return out;
}

TWinControl* TWinControl::FindNextControl(TWinControl* cur, bool forward) const {
  std::vector<TWinControl*> list = TabOrderList();
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), cur) - list.begin());
  // A cur that is null or not in the list starts one step outside, so the first candidate is the
  // first control going forward or the last going back.
  if (start == n) start = forward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    // The extra n avoids a negative index: with n = 4, one step back from 0 gives 3. Step n
    // reaches cur again, so a lone focusable control finds itself.
    int i = ((forward ? start + step : start - step) % n + n) % n;
    TWinControl* w = list[static_cast<std::size_t>(i)];
    if (w->TabStop() && w->CanFocus()) return w;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* cur, bool forward) {
  if (TWinControl* next = FindNextControl(cur, forward)) next->SetFocus();
}

void TWinControl::SelectFirst() { SelectNext(nullptr, true); }

void TWinControl::PerformKeyDown(Word& Key, TShiftState Shift) {
  // The handler sees the key first and can swallow it by setting Key to 0; the control's own
  // handling is then skipped.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key != 0) KeyDown(Key, Shift);
}

void TWinControl::PerformKeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
  if (Key != 0) KeyPress(Key);
}

void TWinControl::KeyDown(Word&, TShiftState) {}
void TWinControl::KeyPress(char32_t&) {}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  bool resized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  // Moving alone needs no new layout, because children are placed relative to this control.
  if (resized) AlignControls();
}

namespace {

// Controls of one alignment in the order they stack: top ones by Top, bottom ones from the
// bottom edge inwards, left ones by Left, right ones from the right edge inwards.
std::vector<TControl*> AlignedOf(const std::vector<TControl*>& children, TAlign a) {
  std::vector<TControl*> out;
  for (TControl* c : children)
    if (c->Align() == a && c->Visible()) out.push_back(c);
  auto key = [a](const TControl* c) {
    switch (a) {
      case alTop: return c->Top();
      // Negated so that the lowest edge sorts first: an edge at 100 gives -100, ahead of -60 for
      // an edge at 60.
      case alBottom: return -(c->Top() + c->Height());
      case alLeft: return c->Left();
      case alRight: return -(c->Left() + c->Width());
      default: return 0;
    }
  };
  // Stable, so controls with equal keys keep the order in which they were inserted.
  std::stable_sort(out.begin(), out.end(),
                   [&](const TControl* x, const TControl* y) { return key(x) < key(y); });
  return out;
}

}  // namespace

void TWinControl::AlignControls() {
  // Placing a child calls its SetBounds, which asks this parent to align again; the flag ends that
  // recursion.
  if (aligning_) return;
  aligning_ = true;
  TRect r = AlignRect();
  auto place = [](TControl* c, int l, int t, int w, int h) {
    // Sizes are held at 0 when earlier controls have used up more than the available room.
    c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
  };
  // Each group takes its strip from what is left in r, so top and bottom get the full width and
  // left and right only the height between them. In a 200 by 100 area, a top control 20 high and a
  // left one 50 wide leave 150 by 80 at 50,20.
  for (TControl* c : AlignedOf(controls_, alTop)) {
    place(c, r.Left, r.Top, r.Width(), c->Height());
    r.Top += c->Height();
  }
  for (TControl* c : AlignedOf(controls_, alBottom)) {
    place(c, r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
    r.Bottom -= c->Height();
  }
  for (TControl* c : AlignedOf(controls_, alLeft)) {
    place(c, r.Left, r.Top, c->Width(), r.Height());
    r.Left += c->Width();
  }
  for (TControl* c : AlignedOf(controls_, alRight)) {
    place(c, r.Right - c->Width(), r.Top, c->Width(), r.Height());
    r.Right -= c->Width();
  }
  // These all receive the same remaining rectangle and overlap, which suits pages of which one is
  // visible.
  for (TControl* c : AlignedOf(controls_, alClient)) place(c, r.Left, r.Top, r.Width(), r.Height());
  aligning_ = false;
}

}  // namespace mac
