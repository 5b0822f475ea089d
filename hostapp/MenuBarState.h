#pragma once
// The menu bar's state, whichever device draws it: the main window's menus followed by those
// of the active child screen (as a child's menu joins its parent's bar), which menu is open
// and which item is highlighted. F10 or an Alt+letter opens it; arrows move, Enter or an
// item's letter runs an item, Esc closes.
#include <string>
#include <vector>

#include "hostapp/InputEvent.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace mac::hostapp {

// The letter after '&' in a caption, in lower case; 0 when there is none.
char32_t HotKey(const std::string& caption);

// The menus across the bar for the form receiving input: the main window's, then the active
// child screen's.
std::vector<TMenuItem*> BarMenus(const TForm* mainWindow);

class MenuBarState {
public:
  // The menus the user can reach now: the application's main window's and its active child
  // screen's; none under a modal form.
  void FollowApplication();
  // The menus across the bar; an open menu stays open on the same index while it exists.
  void SetMenus(std::vector<TMenuItem*> top);
  const std::vector<TMenuItem*>& Menus() const { return top_; }
  // The visible items of a menu, in order (separators included).
  std::vector<TMenuItem*> Entries(int menu) const;

  bool IsOpen() const { return open_; }
  int OpenMenu() const { return menu_; }
  // The highlighted entry of the open menu (-1 when the menu has no items).
  int Highlight() const { return item_; }
  void Open(int menu);
  void Close();

  // The menu whose caption has that hot key (Alt+letter), or -1.
  int FindMenu(char32_t hotKey) const;

  // A key while the bar is open. Returns the item to run (the bar is closed then), or null.
  TMenuItem* HandleKey(const InputEvent& in);

private:
  void MoveHighlight(int step);
  TMenuItem* Choose(TMenuItem* item);
  std::vector<TMenuItem*> top_;
  bool open_ = false;
  int menu_ = 0;
  int item_ = -1;
};

}  // namespace mac::hostapp
