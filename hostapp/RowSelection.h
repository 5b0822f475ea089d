#pragma once
// The rows a user marks in a grid to copy them, marked as the desktop's grids mark them:
// Shift with a click or with Up/Down marks the run from the row where the marking began to
// the current row, Ctrl with a click marks or unmarks that row, a plain click forgets the
// marks, and so does whatever else moves the grid's current row or changes its rows. The
// marks are the front end's alone: the grid, its data set and its screen never see them (the
// screens' grids keep their single current row), and no mark makes a key act differently but
// Shift+Down on the last row, which marks it and never appends a row.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hostapp/InputEvent.h"
#include "platform/ui/DBGrids.h"

namespace mac::hostapp {

class RowSelection {
public:
  // A key or character for the focused control, given to deliver (the front end's input
  // path); what deliver answered.
  bool Key(const InputEvent& in, const std::function<bool(const InputEvent&)>& deliver);
  // A click on a cell of the grid with those keys held, made by select (the grid's user
  // entry point); what select answered.
  bool Click(TDBGrid& grid, TShiftState shift, const std::function<bool()>& select);
  // Forgets the marks once their grid is no longer shown or was moved or changed by
  // anything but a marking; before every drawing.
  void FollowApplication();

  // The grid's marked records (1-based), in order; none for any other grid.
  std::vector<int> Rows(const TDBGrid& grid) const;
  // The marked rows as the grid shows them: a line a row, the visible columns' texts in
  // their order with a tab between. Empty when none of its rows are marked.
  std::string Text(TDBGrid& grid) const;

private:
  void Clear();
  void Mark(TDBGrid& grid, int anchor, int to);
  void Toggle(TDBGrid& grid, int recNo);
  void Hold(TDBGrid& grid);
  TDBGrid* grid_ = nullptr;
  std::string form_, name_;  // where the grid is found again while its form shows
  int count_ = 0;             // its record count, and its current record, when marked
  int current_ = 0;
  int anchor_ = 0;
  std::set<int> rows_;
};

}  // namespace mac::hostapp
