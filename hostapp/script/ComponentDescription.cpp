/*
 * Writes a component's state as transcript lines. Describe gathers one first line from the readers
 * in ControlState and from type checks, then adds a header and rows for a data set or a grid. Both
 * kinds share Header and DescribeRows and differ in the field list they pass: all fields of the
 * data set, or those behind the grid's columns.
 */
#include "hostapp/script/ComponentDescription.h"

#include "hostapp/script/ControlState.h"
#include "hostapp/script/NameLookup.h"
#include "hostapp/script/Transcript.h"
#include "platform/data/Field.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::script {
namespace {

// One line per row of the data set, with the texts the fields display.
void DescribeRows(TDataSet& ds, const std::vector<TField*>& fields, std::vector<std::string>& lines) {
  // A closed data set gives no rows, so its description ends with the header.
  if (!ds.Active()) return;
  const int current = ds.RecNo();
  for (int recNo = 1; recNo <= ds.RecordCount(); ++recNo) {
    // The display record selects the row that the DisplayText calls below read, so it must live
    // until the line is complete.
    TDataSet::DisplayRecord row(ds, recNo);
    // Both prefixes are two characters wide and Header uses the blank one. With record 2 current,
    // rows 1 to 3 start with " |", ">|" and " |".
    std::string line = recNo == current ? ">|" : " |";
    for (TField* f : fields) line += " " + f->DisplayText() + " |";
    lines.push_back(line);
  }
}

std::string Header(const std::vector<TField*>& fields) {
  std::string line = " |";
  for (TField* f : fields) line += " " + f->FieldName() + " |";
  return line;
}

}  // namespace

std::vector<std::string> Describe(TComponent* c) {
  std::vector<std::string> lines;
  // Each reader that gives nullopt adds nothing, so the line holds only the states that this
  // component has.
  std::string first = DisplayName(c) + ":";
  if (auto text = TextOf(c)) first += " text " + Quote(*text);
  // The empty part asks about the component itself rather than one navigator button.
  if (auto enabled = EnabledOf(c, {})) first += *enabled ? " enabled" : " disabled";
  if (auto* control = dynamic_cast<TControl*>(c)) first += control->Showing() ? " showing" : " hidden";
  if (auto* win = dynamic_cast<TWinControl*>(c); win && win->Focused()) first += " focused";
  if (auto checked = CheckedOf(c)) first += *checked ? " checked" : " unchecked";
  // For a grid these are the pick list entries of the selected column.
  if (auto items = ItemsOf(c, {})) {
    first += " items";
    for (const std::string& item : *items) first += " " + Quote(item);
  }
  if (auto* pc = dynamic_cast<TPageControl*>(c)) first += " page " + DisplayName(pc->ActivePage());
  if (auto* form = dynamic_cast<TForm*>(c)) {
    static const char* const kWindowStates[] = {"normal", "minimized", "maximized"};
    // The window state indexes the array, so the names must stay in the order of the enumeration.
    first += std::string(" window ") + kWindowStates[form->WindowState()];
    first += " active control " + DisplayName(form->ActiveControl());
    // The main window lists the screens open over it, frontmost first.
    if (form->FormStyle() == fsMDIForm) {
      first += " windows";
      for (TForm* other : Screen().Forms())
        if (other != form && other->Visible()) first += " " + DisplayName(other);
    }
  }

  if (auto* ds = dynamic_cast<TDataSet*>(c)) {
    // The record count is asked only of an open data set; a closed one reports 0 rows.
    first += std::string(" state ") + StateName(ds->State()) + " rows " +
             std::to_string(ds->Active() ? ds->RecordCount() : 0) + " current " + std::to_string(ds->RecNo());
    lines.push_back(first);
    lines.push_back(Header(ds->Fields()));
    DescribeRows(*ds, ds->Fields(), lines);
    return lines;
  }
  if (auto* grid = dynamic_cast<TDBGrid*>(c)) {
    TDataSet* ds = grid->DataSet();
    TColumn* column = grid->SelectedColumn();
    first += " column " + (column ? column->FieldName() : std::string("none"));
    if (grid->EditorMode()) first += " editing";
    lines.push_back(first);
    std::vector<TField*> fields;
    // A column without a field is left out of this list, which serves the header and the rows
    // alike, so they keep the same columns.
    for (int i = 0; i < grid->Columns().Count(); ++i)
      if (TField* f = grid->Columns()[i]->Field()) fields.push_back(f);
    lines.push_back(Header(fields));
    // A grid without a data set still gets its first line and header.
    if (ds) DescribeRows(*ds, fields, lines);
    return lines;
  }
  lines.push_back(first);
  return lines;
}

}  // namespace mac::hostapp::script
