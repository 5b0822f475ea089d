#pragma once
// What a script can read of a named component: its text, enabled and checked state, items,
// the cells a grid paints. Each reader gives nullopt for a component that has no such state.
#include <optional>
#include <string>
#include <vector>

#include "hostapp/script/ScriptStep.h"
#include "platform/core/Component.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DBGrids.h"

namespace mac::hostapp::script {

// Edits, combo boxes and data-bound texts: their text; a grid: its open editor's text, else
// the selected field's text; a field object: its text; menu items: their caption without
// the hot-key mark; other controls: their caption.
std::optional<std::string> TextOf(TComponent* c);

// A control: enabled itself and in every parent; a menu item: enabled itself and in every
// parent item; part names a navigator button ("Next"): whether it is usable now.
std::optional<bool> EnabledOf(TComponent* c, const std::string& part);

// A menu item's check mark; a speed button that is down.
std::optional<bool> CheckedOf(TComponent* c);

// A combo box's items; a grid column's pick list (part is the field; empty: the selected
// column).
std::optional<std::vector<std::string>> ItemsOf(TComponent* c, const std::string& part);

const char* StateName(TDataSetState s);

// What the grid paints in the data cell of a record and field, by the texts drawn there after
// the last fill that covers the cell.
struct DrawnCell {
  bool Shown = false;  // the record is on screen and the field has a column
  std::vector<std::string> Texts;
  TextAlignment Alignment = TextAlignment::None;  // of the one text, when there is one
};
DrawnCell PaintCell(TDBGrid& grid, int recNo, const std::string& fieldName);

const char* AlignmentName(TextAlignment a);

}  // namespace mac::hostapp::script
