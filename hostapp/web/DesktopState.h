#pragma once
// The desktop as the page draws it, in JSON: each open form with its controls at their
// designed rectangles (kind, component name, text, caret and selection, enabled, focused,
// items, colours and font), grids with the canvas operations of their draw events, the menu
// bar, and the boxes of the dialog service over everything.
#include <set>
#include <string>
#include <vector>

#include "hostapp/MenuBarState.h"
#include "hostapp/RowSelection.h"
#include "hostapp/web/TextMetrics.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::web {

// A form travels as its own entry (caption, place, the names of its top controls) and one
// entry a control (naming its children in turn), so that a change sends only what changed.
struct FormState {
  std::string Key;   // the form's component name
  std::string Json;  // the form's own entry
  std::vector<std::pair<std::string, std::string>> Controls;  // component name -> entry
};

struct DesktopState {
  std::vector<FormState> Forms;  // back to front; the main window is not among them
  std::string Menu;              // the bar and the open menu
  std::set<std::string> Fonts;   // the font keys the forms use (the page measures them)
};

// The main window's client area is the desktop; every other visible form is described, a
// grid with its marked rows (their record numbers, and their text for a copy).
DesktopState DescribeDesktop(const TForm* mainWindow, const MenuBarState& menu, const RowSelection& marks,
                             const TextMetrics& metrics);

// "#rrggbb" for a colour value or a system colour.
std::string CssColor(TColor c);

}  // namespace mac::hostapp::web
