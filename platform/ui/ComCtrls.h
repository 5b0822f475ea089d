#pragma once
// Page control and its pages.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace mac {

class TPageControl;

// A page; only the active page of its page control is visible.
class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  // Joins the page control (as its last page) and makes it the parent.
  void SetPageControl(TPageControl* pc);
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool b) { tabVisible_ = b; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i) { imageIndex_ = i; }
  // A page is shown only while it is the active page.
  void SetVisible(bool b) override;

private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
  int imageIndex_ = -1;
};

// OnChange fires after every real change of the active page, by the user or by the program.
class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  const std::vector<TTabSheet*>& PageList() const { return pages_; }
  TTabSheet* ActivePage() const { return active_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The next (or previous) page whose tab is visible and enabled, wrapping; null when none.
  TTabSheet* FindNextPage(TTabSheet* cur, bool forward) const;

  // The user picks a page's tab: a click (the focus moves to the page control), OnChanging
  // (which may refuse), then the change. False when the page is disabled, its tab hidden,
  // the focus went elsewhere, or OnChanging refused.
  bool UserSelectPage(TTabSheet* page);

  // The area the pages fill, inside the tabs.
  TRect AlignRect() const override;
  bool FocusOnClick() const override { return true; }

  // Ctrl+Tab (Ctrl+Shift+Tab) from a control on a page: the next (previous) page.
  void DialogKey(Word& Key, TShiftState Shift) override;

  TNotifyEvent OnChange;
  std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void ChildAdded(TControl* c) override;
  void ChildRemoved(TControl* c) override;

private:
  friend class TTabSheet;
  void AddPage(TTabSheet* p);
  void RemovePage(TTabSheet* p);
  void ChangeActivePage(TTabSheet* page);
  // To the next (previous) page that can be picked, if OnChanging allows it.
  void StepPage(bool forward);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

inline constexpr int kTabHeight = 24;
inline constexpr int kPageMargin = 4;

}  // namespace mac
