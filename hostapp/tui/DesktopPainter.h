#pragma once
// The whole terminal: the menu bar on the first row (the main window's menus and the active
// child screen's), the main window's client area as the desktop with the open forms in
// their windows, back to front, the open menu, and the status line on the last row.
#include <string>
#include <vector>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/FormPainter.h"
#include "hostapp/tui/MenuBar.h"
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

// The menus across the bar for the form receiving input: the main window's, then the active
// child screen's.
std::vector<TMenuItem*> BarMenus(const TForm* mainWindow);

DesktopPaint PaintDesktop(CellBuffer& buffer, const TForm* mainWindow, const MenuBar& menu, const std::string& status);

}  // namespace mac::hostapp::tui
