/*
 * Builds the heading, the read-only grid and the grid columns that dialogs share, so that they
 * look and behave alike.
 */
#include "planner_tools/DialogParts.h"

#include "host/NewComponent.h"

namespace mac::planner {

TLabel* NewHeadingLabel(TComponent* owner, const char* name, TWinControl* parent, int top) {
  auto* label = NewControl<TLabel>(owner, name, parent);
  label->SetBounds(10, top, 465, 13);
  label->Font().SetStyle({fsBold});
  // Keeps the label on its own font, so that the parent's does not replace the bold one.
  label->SetParentFont(false);
  return label;
}

TDBGrid* NewReadOnlyGrid(TComponent* owner, const char* name, TWinControl* parent, TDataSource* source,
                         int left, int top, int width, int height) {
  auto* grid = NewControl<TDBGrid>(owner, name, parent);
  grid->SetBounds(left, top, width, height);
  grid->SetColor(clInfoBk);
  grid->SetReadOnly(true);
  // The set leaves out dgEditing, so no cell editor opens.
  grid->SetOptions({dgTitles, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection});
  grid->SetDataSource(source);
  return grid;
}

// Columns appear in the order of the calls.
void AddColumn(TDBGrid* grid, const char* field, int width) {
  TColumn* column = grid->Columns().Add();
  column->SetFieldName(field);
  column->SetWidth(width);
}

}  // namespace mac::planner
