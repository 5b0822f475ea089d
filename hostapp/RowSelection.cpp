#include "hostapp/RowSelection.h"

#include <algorithm>

#include "hostapp/ShownParts.h"
#include "platform/data/DataSet.h"

namespace mac::hostapp {

namespace {

TDBGrid* FocusedGrid() {
  TForm* form = Application().ActiveForm();
  return form ? dynamic_cast<TDBGrid*>(form->ActiveControl()) : nullptr;
}

// The grid's data set when it is open and shows its rows as they are stored (no row in edit).
TDataSet* Browsing(const TDBGrid& grid) {
  TDataSet* ds = grid.DataSet();
  return ds && ds->Active() && ds->State() == dsBrowse && !ds->IsEmpty() ? ds : nullptr;
}

bool MarkingKey(const InputEvent& in) {
  return in.Kind == InputKind::Key && (in.Stroke.Key == VK_UP || in.Stroke.Key == VK_DOWN) &&
         in.Stroke.Shift == TShiftState{ssShift};
}

}  // namespace

bool RowSelection::Key(const InputEvent& in, const std::function<bool(const InputEvent&)>& deliver) {
  FollowApplication();
  TDBGrid* grid = MarkingKey(in) ? FocusedGrid() : nullptr;
  // In an open pick list the arrows are the list's.
  TDataSet* ds = grid && !grid->PickListDropped() ? Browsing(*grid) : nullptr;
  if (!ds) return deliver(in);
  const int before = ds->RecNo();
  const int anchor = grid == grid_ && !rows_.empty() ? anchor_ : before;
  if (in.Stroke.Key == VK_DOWN && before >= ds->RecordCount()) {
    Mark(*grid, anchor, before);
    return true;
  }
  const bool taken = deliver(in);
  if (FocusedGrid() == grid && Browsing(*grid)) Mark(*grid, anchor, ds->RecNo());
  return taken;
}

bool RowSelection::Click(TDBGrid& grid, TShiftState shift, const std::function<bool()>& select) {
  FollowApplication();
  TDataSet* ds = Browsing(grid);
  const int before = ds ? ds->RecNo() : 0;
  const int anchor = &grid == grid_ && !rows_.empty() ? anchor_ : before;
  const bool taken = select();
  ds = Browsing(grid);
  if (!taken || !ds || (shift != TShiftState{ssShift} && shift != TShiftState{ssCtrl})) {
    Clear();
  } else if (shift.Contains(ssShift)) {
    Mark(grid, anchor, ds->RecNo());
  } else {
    Toggle(grid, ds->RecNo());
  }
  return taken;
}

void RowSelection::FollowApplication() {
  if (!grid_) return;
  const TForm* form = ShownForm(form_);
  const TDataSet* ds = form && form->FindComponent(name_) == grid_ ? Browsing(*grid_) : nullptr;
  if (!ds || ds->RecordCount() != count_ || ds->RecNo() != current_) Clear();
}

std::vector<int> RowSelection::Rows(const TDBGrid& grid) const {
  return &grid == grid_ ? std::vector<int>(rows_.begin(), rows_.end()) : std::vector<int>{};
}

std::string RowSelection::Text(TDBGrid& grid) const {
  std::string text;
  for (const int recNo : Rows(grid)) {
    if (!text.empty()) text += '\n';
    const std::vector<std::string> cells = grid.ShownTexts(recNo);
    for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? "\t" : "") + cells[i];
  }
  return text;
}

void RowSelection::Clear() {
  grid_ = nullptr;
  rows_.clear();
}

void RowSelection::Mark(TDBGrid& grid, int anchor, int to) {
  Hold(grid);
  anchor_ = anchor;
  rows_.clear();
  for (int recNo = std::min(anchor, to); recNo <= std::max(anchor, to); ++recNo) rows_.insert(recNo);
}

void RowSelection::Toggle(TDBGrid& grid, int recNo) {
  Hold(grid);
  anchor_ = recNo;
  if (!rows_.erase(recNo)) rows_.insert(recNo);
  if (rows_.empty()) Clear();
}

// The grid the marks are now on, as it stands.
void RowSelection::Hold(TDBGrid& grid) {
  if (&grid != grid_) rows_.clear();
  grid_ = &grid;
  name_ = grid.Name();
  const TForm* form = grid.ParentForm();
  form_ = form ? form->Name() : std::string();
  count_ = grid.DataSet()->RecordCount();
  current_ = grid.DataSet()->RecNo();
}

}  // namespace mac::hostapp
