#pragma once
// The menu bar across the top of the terminal: the main window's menus followed by those of
// the active child screen (as a child's menu joins its parent's bar). F10 or an Alt+letter
// opens it; arrows move, Enter or an item's letter runs an item, Esc closes.
#include <string>
#include <vector>

#include "hostapp/tui/KeyMapping.h"
#include "platform/ui/Menus.h"

namespace mac::hostapp::tui {

// The letter after '&' in a caption, in lower case; 0 when there is none.
char32_t HotKey(const std::string& caption);

class MenuBar {
public:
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
  TMenuItem* HandleKey(const TerminalInput& in);

private:
  void MoveHighlight(int step);
  TMenuItem* Choose(TMenuItem* item);
  std::vector<TMenuItem*> top_;
  bool open_ = false;
  int menu_ = 0;
  int item_ = -1;
};

}  // namespace mac::hostapp::tui
