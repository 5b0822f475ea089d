#pragma once
// Main and pop-up menus and their items. An item whose caption is "-" is a separator.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Controls.h"

namespace mac {

class TMenu;

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string s) { caption_ = std::move(s); }
  bool IsLine() const { return caption_ == "-"; }
  bool Checked() const { return checked_; }
  void SetChecked(bool b) { checked_ = b; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool b) { enabled_ = b; }
  bool Visible() const { return visible_; }
  void SetVisible(bool b) { visible_ = b; }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string s) { hint_ = std::move(s); }
  // Key stroke that runs the item ("Ctrl+N" as KeyName writes it); none by default.
  TKeyStroke ShortCut() const { return shortCut_; }
  void SetShortCut(TKeyStroke s) { shortCut_ = s; }
  int Tag() const { return tag_; }
  void SetTag(int t) { tag_ = t; }

  TMenuItem* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  const std::vector<TMenuItem*>& ItemList() const { return items_; }
  int IndexOf(const TMenuItem* item) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  // Enabled and visible, itself and every parent item.
  bool Usable() const;
  // The item under this one (depth first) with that short cut and usable, or null.
  TMenuItem* FindShortCut(TKeyStroke s);

  // Fires OnClick when the item is usable; separators do nothing.
  virtual void Click();
  TNotifyEvent OnClick;

private:
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::string hint_;
  TKeyStroke shortCut_;
  int tag_ = 0;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  // The invisible root item whose children are the menu's items.
  TMenuItem& Items() { return root_; }
  const TMenuItem& Items() const { return root_; }

private:
  TMenuItem root_;
};

class TMainMenu : public TMenu {
public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
public:
  using TMenu::TMenu;
  TNotifyEvent OnPopup;
};

// "&Operação" -> "Operação" ("&&" stays a single "&").
std::string StripHotKey(const std::string& caption);

}  // namespace mac
