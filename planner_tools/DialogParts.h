#pragma once
// Pieces the planners' dialogs are laid out with.
#include "platform/data/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace mac::planner {

// The client width of the wider dialogs. At most 546 pixels: 78 cells at the terminal's coarsest
// scale, the room inside a window's frame on an 80-column terminal.
inline constexpr int kDialogWidth = 540;

// The bold line across the top of a dialog that names what it works on.
TLabel* NewHeadingLabel(TComponent* owner, const char* name, TWinControl* parent, int top);

// A grid that only shows: no editing, the current row kept visible without the focus.
TDBGrid* NewReadOnlyGrid(TComponent* owner, const char* name, TWinControl* parent, TDataSource* source,
                         int left, int top, int width, int height);
void AddColumn(TDBGrid* grid, const char* field, int width);

}  // namespace mac::planner
