// The grid's key filters by column and state of the list: only digits reach a number, the
// bounds of a stored range are never typed over or erased, and the first key into an empty
// list passes as it is and starts the list's first row.
#include <ostream>

#include "platform/ui/DBCtrls.h"
#include "tests/variable_proportion/DialogFixture.h"

namespace mac::testing {
namespace {

enum class ListState { EmptyBrowse, Browse, Edit, Insert };

// A key as typed: a character, or a key going down with the modifiers held.
struct Input {
  const char* Name;
  char32_t Char = 0;
  Word KeyCode = 0;
  TShiftState Shift = {};
};

const Input kLetter{"letter", U'a'};
const Input kDigit{"digit", U'7'};
const Input kBackspace{"Backspace", 0, VK_BACK};
const Input kEnter{"Enter", 0, VK_RETURN};
const Input kDelete{"Delete", 0, VK_DELETE};
const Input kShiftDelete{"Shift+Delete", 0, VK_DELETE, {ssShift}};

struct FilterCase {
  ListState State;
  const char* Field;
  Input Key;
  bool Passes;
  friend void PrintTo(const FilterCase& c, std::ostream* os);
};

std::string StateName(ListState s) {
  switch (s) {
    case ListState::EmptyBrowse: return "EmptyBrowse";
    case ListState::Browse: return "Browse";
    case ListState::Edit: return "Edit";
    case ListState::Insert: return "Insert";
  }
  return "?";
}

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << StateName(c.State) << " " << c.Field << " " << c.Key.Name;
}

// What a key can change in the grid: the state of the list, the cell editor, the rows.
struct GridSnapshot {
  TDataSetState State;
  bool EditorMode;
  std::string EditorText;
  int Rows;
  friend bool operator==(const GridSnapshot&, const GridSnapshot&) = default;
};

class KeyFilter : public DialogTest, public ::testing::WithParamInterface<FilterCase> {
protected:
  GridSnapshot Snapshot() {
    return {Ranges().State(), Grid().EditorMode(), Grid().EditorText(), Ranges().RecordCount()};
  }
  // Brings the list into the state with the field's column selected and no cell editor open.
  void Prepare(ListState state, const std::string& field) {
    switch (state) {
      case ListState::EmptyBrowse:
      case ListState::Browse:
        if (!Ranges().IsEmpty()) {
          ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", field, 1));
        }
        break;
      case ListState::Edit:
        ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTSUBGRUPO", 1));
        fx.Type("9");
        fx.Key(VK_RETURN);
        break;
      case ListState::Insert:
        ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTPAXINI", 1));
        fx.Key(VK_INSERT);
        break;
    }
    // Tab and Shift+Tab move across the cells of the row and close the editor.
    const int target = Grid().Columns().IndexOfField(field);
    while (Grid().SelectedIndex() != target)
      fx.Key(VK_TAB, Grid().SelectedIndex() < target ? TShiftState{} : TShiftState{ssShift});
    ASSERT_FALSE(Grid().EditorMode());
  }
};

TEST_P(KeyFilter, PassesOrDropsByColumnAndState) {
  const FilterCase c = GetParam();
  if (c.State == ListState::EmptyBrowse) ClearRanges("0000000003");
  const TDataSetState expected[] = {dsBrowse, dsBrowse, dsEdit, dsInsert};
  OpenDialog(kVariableRow, {[&] {
    Prepare(c.State, c.Field);
    ASSERT_EQ(Ranges().State(), expected[static_cast<int>(c.State)]);
    const GridSnapshot before = Snapshot();
    if (c.Key.Char)
      fx.Type(std::string(1, static_cast<char>(c.Key.Char)));
    else
      fx.Key(c.Key.KeyCode, c.Key.Shift);
    if (c.Passes)
      EXPECT_NE(Snapshot(), before) << "the key was dropped";
    else
      EXPECT_EQ(Snapshot(), before) << "the key passed";
    EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
  }});
}

std::vector<FilterCase> FilterTable() {
  // The passenger columns and the quantity column, per state of the list.
  struct Row {
    ListState State;
    bool Passenger[5];  // letter, digit, Backspace, Enter, Delete (and Shift+Delete)
    bool Quantity[5];
  };
  const Row rows[] = {
      {ListState::EmptyBrowse, {true, true, true, true, false}, {false, true, true, true, true}},
      {ListState::Browse, {false, false, false, true, false}, {false, true, true, true, true}},
      {ListState::Edit, {false, false, false, true, false}, {false, true, true, true, true}},
      {ListState::Insert, {false, true, true, true, true}, {false, true, true, true, true}},
  };
  const Input inputs[] = {kLetter, kDigit, kBackspace, kEnter, kDelete};
  std::vector<FilterCase> cases;
  for (const Row& r : rows)
    for (int i = 0; i < 5; ++i) {
      for (const char* field : {"QTPAXINI", "QTPAXFIN"}) cases.push_back({r.State, field, inputs[i], r.Passenger[i]});
      cases.push_back({r.State, "QTSUBGRUPO", inputs[i], r.Quantity[i]});
    }
  for (ListState s : {ListState::Browse, ListState::Edit})
    for (const char* field : {"QTPAXINI", "QTPAXFIN"}) cases.push_back({s, field, kShiftDelete, false});
  cases.push_back({ListState::Browse, "QTSUBGRUPO", kShiftDelete, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(StateTable, KeyFilter, ::testing::ValuesIn(FilterTable()),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                           std::string name = StateName(info.param.State) + "_" + info.param.Field +
                                              "_" + info.param.Key.Name;
                           for (char& ch : name)
                             if (ch == '+') ch = '_';
                           return name;
                         });

class FirstKey : public DialogTest {};

// The first key into an empty list starts a row keyed by MAC03000's current subgroup, even a
// letter; from then on the row is being inserted and only digits, Backspace and Enter pass.
TEST_F(FirstKey, StartsTheRowForTheCurrentSubgroupThenOnlyDigitsPass) {
  ClearRanges("0000000003");
  OpenDialog(kVariableRow, {[&] {
    fx.Type("x");
    EXPECT_EQ(Ranges().State(), dsInsert);
    EXPECT_EQ(Ranges().FieldByName("CDSERVICO")->AsString(), "0000000101");
    EXPECT_EQ(Ranges().FieldByName("CDSUBGRUPO")->AsString(), "0000000003");
    EXPECT_TRUE(Ranges().FieldByName("QTPAXINI")->IsNull());
    EXPECT_TRUE(Ranges().FieldByName("QTPAXFIN")->IsNull());
    EXPECT_TRUE(Ranges().FieldByName("QTSUBGRUPO")->IsNull());
    EXPECT_TRUE(Confirma().Enabled());
    EXPECT_FALSE(Excluir().Enabled());
    fx.Type("y-,.");
    fx.Type("12");
    EXPECT_EQ(Grid().EditorText(), "x12");
    fx.Key(VK_BACK);
    fx.Key(VK_BACK);
    EXPECT_EQ(Grid().EditorText(), "x");
  }});
}

class RetypedQuantity : public DialogTest {};

// The stored quantity typed again is an edit the user may confirm.
TEST_F(RetypedQuantity, PutsTheListIntoEditAndEnablesConfirm) {
  OpenDialog(kVariableRow, {[&] {
    ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTSUBGRUPO", 1));
    ASSERT_FALSE(Confirma().Enabled());
    fx.Type("60");
    EXPECT_EQ(Ranges().State(), dsEdit);
    EXPECT_TRUE(Confirma().Enabled());
  }});
}

class GridDeletion : public DialogTest {};

// Outside an insert the grid's own record deletion starts only from the quantity column,
// asks first, and is saved like a deletion by the delete button.
TEST_F(GridDeletion, StartsOnlyFromTheQuantityColumnAndIsSaved) {
  OpenDialog(kVariableRow, {[&] {
    ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTPAXFIN", 1));
    fx.Key(VK_DELETE, {ssCtrl});
    EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
    ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTSUBGRUPO", 1));
    fx.Answer(mrYes);
    fx.Key(VK_DELETE, {ssCtrl});
    EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{kDeleteRecordQuestion});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"51-100:110", "150-200:210"}));
  }});
  EXPECT_EQ(Stored("0000000101", "0000000003"), (std::vector<std::string>{"51-100:110", "150-200:210"}));
  EXPECT_EQ(fx.Server().CallsOf("SetPropVarSg").size(), 1u);
}

}  // namespace
}  // namespace mac::testing
