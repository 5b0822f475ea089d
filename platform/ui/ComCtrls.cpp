/*
 * Keeps a page control's page list and active page in step with the control tree. A page joins or
 * leaves through its parent link, which arrives as ChildAdded or ChildRemoved and ends in AddPage
 * or RemovePage. Switching goes through SetActivePage to ChangeActivePage; user clicks and keys
 * ask OnChanging first, program calls do not. Pages are shown and hidden by qualified calls to the
 * base SetVisible, because the override in TTabSheet would lead back to SetActivePage.
 */
#include "platform/ui/ComCtrls.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/ui/Forms.h"

namespace mac {

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

TTabSheet::~TTabSheet() {
  // Must happen here: once the base destructors run, the object is no longer a TTabSheet and the
  // dynamic_cast in ChildRemoved would miss it.
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) { SetParent(pc); }

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->PageList();
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// The page control alone shows and hides its pages; making a page visible makes it active.
void TTabSheet::SetVisible(bool b) {
  if (!pageControl_) {
    TWinControl::SetVisible(b);
    return;
  }
  // Hiding has no effect on a page inside a page control.
  if (b) pageControl_->SetActivePage(this);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // Pages can outlive the control; without this their destructors would call RemovePage on a dead
  // object.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EInvalidOperation("Page index out of range");
  return pages_[static_cast<std::size_t>(index)];
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  // A negative index leaves no page active; one past the end throws from Pages.
  SetActivePage(index < 0 ? nullptr : Pages(index));
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == active_) return;
  ChangeActivePage(page);
  if (OnChange) OnChange(this);
}

// A focus inside the page that goes away moves to the page control, so that the hidden
// controls run their exits.
void TPageControl::ChangeActivePage(TTabSheet* page) {
  TTabSheet* old = active_;
  TForm* form = ParentForm();
  TWinControl* focus = form ? form->ActiveControl() : nullptr;
  // Worked out before any visibility changes, while the focus is still where the user left it.
  bool focusInOld = old && focus && old->ContainsControl(focus) && form->Visible();
  active_ = page;
  // Alignment skips hidden children, so an aligned page gets its current size only now, when
  // showing it realigns the page control.
  if (page) page->TWinControl::SetVisible(true);
  if (old) old->TWinControl::SetVisible(false);
  // SetFocus throws on a control that cannot take the focus, hence the check.
  if (focusInOld && CanFocus()) SetFocus();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* cur, bool forward) const {
  const int n = PageCount();
  if (n == 0) return nullptr;
  // Without a current page the start lies one step before the first candidate: n - 1 going forward
  // leads to 0, and 0 going back leads to n - 1.
  int start = cur ? cur->PageIndex() : (forward ? n - 1 : 0);
  for (int step = 1; step <= n; ++step) {
    // Adding n keeps the index from going negative: with n = 3, one step back from 0 is -1, then
    // 2. The last step returns to cur itself.
    int i = ((forward ? start + step : start - step) % n + n) % n;
    TTabSheet* p = pages_[static_cast<std::size_t>(i)];
    if (p->TabVisible() && p->Enabled()) return p;
  }
  return nullptr;
}

bool TPageControl::UserSelectPage(TTabSheet* page) {
  if (!page || page->pageControl_ != this || !page->Enabled() || !page->TabVisible()) return false;
  return Application().UserInputAt(this, [&] {
    if (page == active_) return true;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    SetActivePage(page);
    // An OnChange handler may already have switched to another page, so the outcome is checked
    // again.
    return active_ == page;
  });
}

TRect TPageControl::AlignRect() const {
  TRect r = ClientRect();
  // A client area from 0,0 to 289,193 leaves the pages 4,24 to 285,189.
  return Rect(r.Left + kPageMargin, r.Top + kTabHeight, r.Right - kPageMargin, r.Bottom - kPageMargin);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RIGHT || Key == VK_LEFT) {
    const bool forward = Key == VK_RIGHT;
    // The arrow is consumed even when no other page can be picked.
    Key = 0;
    StepPage(forward);
  } else {
    DialogKey(Key, Shift);
  }
}

void TPageControl::DialogKey(Word& Key, TShiftState Shift) {
  if (Key != VK_TAB || !Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  Key = 0;
  StepPage(!Shift.Contains(ssShift));
}

void TPageControl::StepPage(bool forward) {
  TTabSheet* next = FindNextPage(active_, forward);
  // When the active page is the only one that qualifies, the search returns it, and OnChanging is
  // not asked.
  if (!next || next == active_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (allow) SetActivePage(next);
}

void TPageControl::ChildAdded(TControl* c) {
  if (auto* p = dynamic_cast<TTabSheet*>(c)) AddPage(p);
}

void TPageControl::ChildRemoved(TControl* c) {
  if (auto* p = dynamic_cast<TTabSheet*>(c)) RemovePage(p);
}

// The first page becomes active without OnChange: handlers bound in the form file must not
// run while the form is still being built.
void TPageControl::AddPage(TTabSheet* p) {
  if (std::find(pages_.begin(), pages_.end(), p) != pages_.end()) return;
  pages_.push_back(p);
  p->pageControl_ = this;
  // The parent link is already set at this point, so this realigns the page control at once.
  p->SetAlign(alClient);
  if (!active_) {
    active_ = p;
    p->TWinControl::SetVisible(true);
  } else {
    p->TWinControl::SetVisible(false);
  }
}

void TPageControl::RemovePage(TTabSheet* p) {
  auto it = std::find(pages_.begin(), pages_.end(), p);
  if (it == pages_.end()) return;
  pages_.erase(it);
  p->pageControl_ = nullptr;
  if (active_ == p) {
    // The first remaining page takes over directly, not through SetActivePage, so no handler runs
    // while a page is being destroyed or moved.
    active_ = pages_.empty() ? nullptr : pages_.front();
    if (active_) active_->TWinControl::SetVisible(true);
  }
}

}  // namespace mac
