#pragma once
// The whole terminal: the menu bar on the first row (the main window's menus and the active
// child screen's), the main window's client area as the desktop with the open forms in
// their windows, back to front, the open menu, and the status line on the last row.
#include <string>
#include <vector>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/FormPainter.h"
#include "hostapp/MenuBarState.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::tui {

struct MenuHit {
  CellRect Cells;
  int Menu = -1;
};

struct DesktopPaint {
  CaretPosition Caret;
  std::vector<Hit> Hits;          // the frontmost form's hits come last
  std::vector<MenuHit> MenuHits;  // the menu bar's titles
};

// The desktop's cells on a terminal of that size: between the menu bar and the status line.
CellRect DesktopCells(int cols, int rows);

// The window a form gets on the desktop.
WindowPlacement PlaceForm(const TForm& form, const CellRect& desktop);

// What a click on a cell reaches: a menu title, else the frontmost control there that takes
// clicks (a page tab, a navigator button, an editor, a button, a label). A click on the bare
// part of a window (a panel, a page) reaches nothing, not what lies behind the window.
struct ClickTarget {
  int Menu = -1;
  const Hit* Target = nullptr;
};
ClickTarget FindClickTarget(const DesktopPaint& paint, int col, int row);

DesktopPaint PaintDesktop(CellBuffer& buffer, const TForm* mainWindow, const MenuBarState& menu, const std::string& status);

}  // namespace mac::hostapp::tui
