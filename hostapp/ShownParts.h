#pragma once
// What the screens show, walked the same way by every device that draws them: the forms
// over the main window and a grid's columns on screen.
#include <string>
#include <vector>

#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp {

// The visible forms other than the main window, back to front.
std::vector<TForm*> ShownForms(const TForm* mainWindow);
// The visible form with that component name; null when none.
TForm* ShownForm(const std::string& name);
// The grid's visible columns from its left column on that start inside its client area,
// in order (indexes into its columns).
std::vector<int> ShownColumns(const TDBGrid& grid);

}  // namespace mac::hostapp
