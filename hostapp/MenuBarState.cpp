#include "hostapp/MenuBarState.h"

#include "platform/text/Utf8.h"

namespace mac::hostapp {

char32_t HotKey(const std::string& caption) {
  const std::vector<char32_t> chars = Utf8Decode(caption);
  for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
    if (chars[i] != U'&') continue;
    if (chars[i + 1] == U'&') {
      ++i;
      continue;
    }
    return LowerChar(chars[i + 1]);
  }
  return 0;
}

namespace {

const TForm* ActiveChild(const TForm* mainWindow) {
  const TForm* active = Application().ActiveForm();
  return active && active != mainWindow && active->FormStyle() == fsMDIChild ? active : nullptr;
}

}  // namespace

std::vector<TMenuItem*> BarMenus(const TForm* mainWindow) {
  std::vector<TMenuItem*> menus;
  auto add = [&menus](const TForm* f) {
    if (f && f->Menu())
      for (TMenuItem* item : f->Menu()->Items().ItemList()) menus.push_back(item);
  };
  add(mainWindow);
  add(ActiveChild(mainWindow));
  return menus;
}

void MenuBarState::FollowApplication() {
  const TForm* active = Application().ActiveForm();
  SetMenus(active && !active->Modal() ? BarMenus(Application().MainForm()) : std::vector<TMenuItem*>{});
}

void MenuBarState::SetMenus(std::vector<TMenuItem*> top) {
  top_ = std::move(top);
  if (open_ && menu_ >= static_cast<int>(top_.size())) Close();
  if (open_ && item_ >= static_cast<int>(Entries(menu_).size())) item_ = -1;
}

std::vector<TMenuItem*> MenuBarState::Entries(int menu) const {
  std::vector<TMenuItem*> entries;
  if (menu < 0 || menu >= static_cast<int>(top_.size())) return entries;
  for (TMenuItem* item : top_[static_cast<std::size_t>(menu)]->ItemList())
    if (item->Visible()) entries.push_back(item);
  return entries;
}

void MenuBarState::Open(int menu) {
  if (top_.empty()) return;
  open_ = true;
  const int n = static_cast<int>(top_.size());
  menu_ = ((menu % n) + n) % n;
  item_ = -1;
  MoveHighlight(1);
}

void MenuBarState::Close() {
  open_ = false;
  item_ = -1;
}

int MenuBarState::FindMenu(char32_t hotKey) const {
  const char32_t wanted = LowerChar(hotKey);
  for (std::size_t i = 0; i < top_.size(); ++i)
    if (top_[i]->Visible() && HotKey(top_[i]->Caption()) == wanted) return static_cast<int>(i);
  return -1;
}

// Moves to the next entry that is no separator, wrapping; stays at -1 for an empty menu.
void MenuBarState::MoveHighlight(int step) {
  const std::vector<TMenuItem*> entries = Entries(menu_);
  const int n = static_cast<int>(entries.size());
  int i = item_;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    if (!entries[static_cast<std::size_t>(i)]->IsLine()) {
      item_ = i;
      return;
    }
  }
}

TMenuItem* MenuBarState::Choose(TMenuItem* item) {
  Close();
  return item;
}

TMenuItem* MenuBarState::HandleKey(const InputEvent& in) {
  if (!open_) return nullptr;
  const std::vector<TMenuItem*> entries = Entries(menu_);
  if (in.Kind == InputKind::Char) {
    const char32_t wanted = LowerChar(in.Ch);
    for (TMenuItem* item : entries)
      if (HotKey(item->Caption()) == wanted) return item->Usable() ? Choose(item) : nullptr;
    return nullptr;
  }
  if (in.Kind != InputKind::Key) return nullptr;
  if (in.Stroke.Shift.Contains(ssAlt)) {
    if (const int menu = FindMenu(static_cast<char32_t>(in.Stroke.Key)); menu >= 0) Open(menu);
    return nullptr;
  }
  switch (in.Stroke.Key) {
    case VK_ESCAPE:
    case VK_F10: Close(); break;
    case VK_LEFT: Open(menu_ - 1); break;
    case VK_RIGHT: Open(menu_ + 1); break;
    case VK_UP: MoveHighlight(-1); break;
    case VK_DOWN: MoveHighlight(1); break;
    case VK_HOME: item_ = -1; MoveHighlight(1); break;
    case VK_END: item_ = -1; MoveHighlight(-1); break;
    case VK_RETURN: {
      // A menu without items is itself the command (the main window's "Sair").
      TMenuItem* item = entries.empty() ? top_[static_cast<std::size_t>(menu_)]
                        : item_ >= 0    ? entries[static_cast<std::size_t>(item_)]
                                        : nullptr;
      if (item && item->Usable()) return Choose(item);
      break;
    }
    default: break;
  }
  return nullptr;
}

}  // namespace mac::hostapp
