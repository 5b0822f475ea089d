#pragma once
// Pieces the planners' dialogs are laid out with.
#include "platform/data/DataSource.h"
#include "platform/ui/DBGrids.h"

namespace mac::planner {

// A grid that only shows: no editing, the current row kept visible without the focus.
TDBGrid* NewReadOnlyGrid(TComponent* owner, const char* name, TWinControl* parent, TDataSource* source,
                         int left, int top, int width, int height);
void AddColumn(TDBGrid* grid, const char* field, int width);

}  // namespace mac::planner
