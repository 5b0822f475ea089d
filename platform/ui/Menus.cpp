/*
 * Keeps a tree of menu items, finds an item by its short cut and runs its click handler. Each link
 * is stored twice, in the parent's items_ and in the child's parent_, and Insert, Remove and the
 * destructors keep the two in step. The tree does not own its items, so either end of a link may
 * be destroyed first. Usable decides for both FindShortCut and Click whether an item can run.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

#include "platform/core/Exceptions.h"

namespace mac {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Sub-items belong to their owner, not to this item: they only lose their parent.
  for (TMenuItem* i : items_) i->parent_ = nullptr;
  // Without this the parent's list would keep a pointer to a destroyed item.
  if (parent_) parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Menu index out of range");
  return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// The checks come before any change, so a throw leaves both items as they were. An index equal to
// Count() appends. An item must be removed from its parent before it is inserted again, even under
// the same one.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->parent_) throw EInvalidOperation("Menu inserted twice");
  if (index < 0 || index > Count()) throw EInvalidOperation("Menu index out of range");
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

// The walk includes a menu's root item, so disabling or hiding the root makes the whole menu
// unusable.
bool TMenuItem::Usable() const {
  for (const TMenuItem* i = this; i; i = i->parent_)
    if (!i->enabled_ || !i->visible_) return false;
  return true;
}

TMenuItem* TMenuItem::FindShortCut(TKeyStroke s) {
  // Key 0 is the default for items without a short cut; searching for it would match those items.
  if (s.Key == 0) return nullptr;
  for (TMenuItem* i : items_) {
    if (i->shortCut_ == s && i->Usable() && !i->IsLine()) return i;
    // Reached also when the item itself matched but cannot run, so a later item with the same
    // short cut can still be found.
    if (TMenuItem* found = i->FindShortCut(s)) return found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (IsLine() || !Usable()) return;
  if (OnClick) OnClick(this);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), root_(nullptr) {}

// Removing the first item until none is left clears each parent_ without deleting the items.
TMenu::~TMenu() {
  while (root_.Count() > 0) root_.Remove(root_.Items(0));
}

// "A&&B" becomes "A&B", and a single "&" at the end is dropped.
std::string StripHotKey(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

}  // namespace mac
