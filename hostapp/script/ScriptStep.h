#pragma once
// One step of a host script, as parsed from its line.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Keys.h"

namespace mac::hostapp::script {

enum class StepKind {
  Open,
  Focus,
  Key,
  Type,
  Click,
  Tab,
  Choose,
  Cell,
  Answer,
  Lookup,
  Close,
  Show,
  ExpectFocus,
  ExpectText,
  ExpectEnabled,
  ExpectChecked,
  ExpectPage,
  ExpectItems,
  ExpectState,
  ExpectRows,
  ExpectField,
  ExpectMessage,
  ExpectNoMessage,
  ExpectDrawn,
  ExpectButton,
};

enum class TextAlignment { Left, Right, None };
enum class ButtonKind { Ellipsis, None };
enum class DataSetStateName { Inactive, Browse, Edit, Insert };

struct Step {
  int Line = 0;
  std::string Text;  // the step as written, for the transcript
  StepKind Kind = StepKind::Open;

  std::string Name;                // the control, form, data set or grid the step is about
  std::string Field;               // FIELD of cell, expect field, expect drawn; FIELD of GRID.FIELD
  std::string Value;               // the quoted text, or the item to choose
  std::vector<std::string> Items;  // expect items
  std::vector<TKeyStroke> Keys;    // key
  int Number = 0;                  // ROW of expect drawn, N of expect rows
  std::optional<int> Row;          // cell's optional ROW; lookup's row (none: cancel)
  bool Flag = false;               // expect enabled / checked
  int ModalResult = 0;             // answer: the platform's modal result of the button
  TextAlignment Alignment = TextAlignment::Left;
  ButtonKind Button = ButtonKind::None;
  DataSetStateName State = DataSetStateName::Browse;
};

}  // namespace mac::hostapp::script
