// The grid's keyboard and editing rules: inserting, appending, posting and cancelling rows,
// the cell editor, deletion, the pick list, the ellipsis button and the key events.
#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "tests/platform/ui/GridFixture.h"

namespace mac::test {
namespace {

// The setter gets "75" once, on Enter, and not one call per character. Enter closes the editor
// without posting, which is why the insert is the sole event.
TEST_F(GridTest, ACharacterTypedIntoAnEmptyDataSetStartsAnInsert) {
  Load({});
  FocusGrid("QTSUBGRUPO");
  Type("7");
  EXPECT_EQ(cds->State(), dsInsert);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->EditorText(), "7");
  Type("5");
  Key(VK_RETURN);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(setTexts, std::vector<std::string>{"75"});
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 75.0);
  EXPECT_EQ(events, std::vector<std::string>{"insert"});
}

// The first character replaces the old "10" instead of being added to it. Backspace then removes
// the "4", so the second value starts from an empty cell. Enter writes the field but leaves the
// row in edit.
TEST_F(GridTest, ACharacterTypedIntoARowEditsItAndReplacesTheCellText) {
  LoadThree();
  FocusGrid("QTSUBGRUPO");
  Type("4");
  EXPECT_EQ(cds->State(), dsEdit);
  EXPECT_EQ(grid->EditorText(), "4");
  Key(VK_BACK);
  Type("12");
  EXPECT_EQ(grid->EditorText(), "12");
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 10.0);  // not written before Enter or leaving the cell
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 12.0);
  EXPECT_EQ(cds->State(), dsEdit);
}

// Typing "45" over "10" makes two steps, "4" and "45". The first undo gives "4" with the caret
// after it, the second gives "10" selected as it was when the editor opened, and the third finds
// nothing older.
TEST_F(GridTest, CtrlZInTheCellEditorStepsBackToTheTextBeforeEachTypedChange) {
  LoadThree();
  FocusGrid("QTSUBGRUPO");
  Type("45");
  ASSERT_EQ(grid->EditorText(), "45");
  Key('Z', {ssCtrl});
  EXPECT_EQ(grid->EditorText(), "4");
  EXPECT_EQ(grid->EditorCaret(), 1);
  EXPECT_FALSE(grid->EditorSelected());
  Key('Z', {ssCtrl});
  EXPECT_EQ(grid->EditorText(), "10");
  EXPECT_TRUE(grid->EditorSelected());
  Key('Z', {ssCtrl});
  EXPECT_EQ(grid->EditorText(), "10");
  Type("7");
  EXPECT_EQ(grid->EditorText(), "7");  // the restored selection is replaced as before
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 7.0);
  // What was written ends the session: nothing typed before it comes back.
  Key('Z', {ssCtrl});
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 7.0);
}

// The row goes into edit as the character reaches the cell, before the editor compares texts.
TEST_F(GridTest, ACharacterThatLeavesTheCellTextAsItWasStillEditsTheRow) {
  const struct {
    const char* field;
    const char* typed;  // empty: Backspace
  } cases[] = {{"QTSUBGRUPO", "2"}, {"IDPROPSGPROD", "2"}, {"NMPRODUTO", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The row is loaded so that the input changes nothing: "2" is typed over a 2 in the number and
    // type columns, and Backspace is pressed in an empty name.
    Load({{Variant(""), Variant("2"), Variant(2.0)}});
    FocusGrid(c.field);
    if (*c.typed)
      Type(c.typed);
    else
      Key(VK_BACK);
    EXPECT_EQ(cds->State(), dsEdit);
    EXPECT_TRUE(grid->EditorMode());
    Key(VK_ESCAPE);
  }
}

// Down does three things in order: it writes the open editor's 99 to the field, posts the row, and
// moves to row 2. The test then returns to the first row to read the value.
TEST_F(GridTest, MovingOffAnEditedRowPostsIt) {
  LoadThree();
  FocusGrid("QTSUBGRUPO");
  Type("99");
  Key(VK_DOWN);
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(cds->RecNo(), 2);
  EXPECT_EQ(events, std::vector<std::string>{"post"});
  cds->First();
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 99.0);
}

// From row 1, two presses reach row 3 and the third appends. The new row counts at once, as record
// 4 of 4, and disappears when Up leaves it with nothing typed.
TEST_F(GridTest, DownOnTheLastRowAppendsAndMovingOffTheUnmodifiedNewRowCancelsIt) {
  LoadThree();
  FocusGrid();
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(cds->State(), dsInsert);
  EXPECT_EQ(cds->RecordCount(), 4);
  EXPECT_EQ(cds->RecNo(), 4);
  Key(VK_UP);
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(cds->RecordCount(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"insert", "cancel"}));
}

// Without dgEditing none of the ways into an edit work: Down does not append, Insert does not
// insert, and a character opens no editor.
TEST_F(GridTest, WithoutEditingDownOnTheLastRowStaysThere) {
  LoadThree();
  grid->SetOptions(grid->Options() - TDBGridOptions{dgEditing});
  FocusGrid();
  cds->Last();
  Key(VK_DOWN);
  Key(VK_INSERT);
  Type("x");
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(cds->RecordCount(), 3);
  EXPECT_FALSE(grid->EditorMode());
}

// The new row takes position 2 and pushes the old second row down. Having been typed into, it is
// posted when Down leaves it, and the cursor goes on to the row after it, hence the step back to
// read the name.
TEST_F(GridTest, InsertStartsANewRowAtTheCurrentOne) {
  LoadThree();
  FocusGrid();
  Key(VK_DOWN);
  Key(VK_INSERT);
  EXPECT_EQ(cds->State(), dsInsert);
  EXPECT_EQ(cds->RecNo(), 2);
  Type("Chá");
  Key(VK_DOWN);
  EXPECT_EQ(cds->RecordCount(), 4);
  EXPECT_EQ(events, (std::vector<std::string>{"insert", "post"}));
  cds->MoveBy(-1);
  EXPECT_EQ(nome->AsString(), "Chá");
}

// A fast typist's first value goes to the new row's first column that takes typing, wherever
// the cursor stood before, and the second to the next one.
TEST_F(GridTest, ANewRowStartsInItsFirstEditableColumn) {
  const struct {
    const char* name;
    Word key;
    bool nameReadOnly, nameHidden;
    const char* startsIn;
  } cases[] = {{"Insert", VK_INSERT, false, false, "NMPRODUTO"},
               {"DownPastTheLastRow", VK_DOWN, false, false, "NMPRODUTO"},
               {"InsertWithTheFirstFieldReadOnly", VK_INSERT, true, false, "IDPROPSGPROD"},
               {"InsertWithTheFirstColumnHidden", VK_INSERT, false, true, "IDPROPSGPROD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written for each row of the table, so that one case does not carry over
    // into the next.
    nome->SetReadOnly(c.nameReadOnly);
    grid->Columns()[0]->SetVisible(!c.nameHidden);
    LoadThree();
    FocusGrid("QTSUBGRUPO");
    // Down appends just from the last row. The cursor is placed in the last column beforehand, so
    // the new row has to move it back to the first column that accepts typing.
    cds->Last();
    Key(c.key);
    ASSERT_EQ(cds->State(), dsInsert);
    ASSERT_NE(grid->SelectedField(), nullptr);
    EXPECT_EQ(grid->SelectedField()->FieldName(), c.startsIn);
    Type("7");
    EXPECT_EQ(grid->EditorText(), "7");
    Key(VK_ESCAPE);
  }
}

// A title dragged by its border or moved: the cells are laid out by the new widths and order,
// and the current cell stays on its field.
TEST_F(GridTest, TheUserResizesAndMovesColumnsWhereTheGridAllowsIt) {
  grid->SetOptions(grid->Options() + TDBGridOptions{dgColumnResize});
  LoadThree();
  FocusGrid("IDPROPSGPROD");
  const int typeLeft = grid->CellRect(1, 1).Left;
  ASSERT_TRUE(grid->UserResizeColumn("NMPRODUTO", 150));
  // The first column grows from 100 to 150, so the left edge of the second moves by the same 50.
  EXPECT_EQ(grid->CellRect(1, 1).Left, typeLeft + 50);
  ASSERT_TRUE(grid->UserMoveColumn("QTSUBGRUPO", 0));
  std::vector<std::string> order;
  for (int i = 0; i < grid->Columns().Count(); ++i) order.push_back(grid->Columns()[i]->FieldName());
  EXPECT_EQ(order, (std::vector<std::string>{"QTSUBGRUPO", "NMPRODUTO", "IDPROPSGPROD"}));
  // The selection follows the field and not the position: the column was at index 1 and is now at
  // index 2.
  EXPECT_EQ(grid->SelectedField()->FieldName(), "IDPROPSGPROD");
  EXPECT_TRUE(grid->UserResizeColumn("QTSUBGRUPO", 0));
  // A width of 0 is accepted but raised to 4, so the column cannot shrink away.
  EXPECT_EQ(grid->Columns()[0]->Width(), 4);
  // There are three columns, at indexes 0 to 2, so 3 is out of range and refused.
  EXPECT_FALSE(grid->UserMoveColumn("QTSUBGRUPO", 3));
  grid->SetOptions(grid->Options() - TDBGridOptions{dgColumnResize});
  EXPECT_FALSE(grid->UserResizeColumn("NMPRODUTO", 90));
  EXPECT_FALSE(grid->UserMoveColumn("NMPRODUTO", 0));
  // After the move NMPRODUTO is at index 1; its width shows that the refused resize changed
  // nothing.
  EXPECT_EQ(grid->Columns()[1]->Width(), 150);
}

// Where the new row is refused, the cursor stays in its column.
TEST_F(GridTest, ARefusedInsertLeavesTheColumnAsItWas) {
  // The abort comes before a row exists, so the jump to the first editable column, which a
  // successful insert makes, must not happen either.
  LoadThree();
  cds->BeforeInsert = [](TDataSet*) { Abort(); };
  FocusGrid("QTSUBGRUPO");
  Key(VK_INSERT);
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(grid->SelectedField()->FieldName(), "QTSUBGRUPO");
}

// Enter has already written 55 to the field, but the row is still in edit, so Esc can bring back
// the stored 10.
TEST_F(GridTest, EscCancelsTheRow) {
  LoadThree();
  FocusGrid("QTSUBGRUPO");
  Type("55");
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 10.0);
}

TEST_F(GridTest, CtrlDeleteAsksAndDeletesOnlyOnYes) {
  LoadThree();
  FocusGrid();
  // The answer is queued before the key, because the question is asked and answered while the key
  // is handled.
  dialogs.QueueAnswer(mrNo);
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(cds->RecordCount(), 3);
  dialogs.QueueAnswer(mrYes);
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(cds->RecordCount(), 2);
  // After Suco is deleted the cursor stands on the row that followed it.
  EXPECT_EQ(nome->AsString(), "Pão");
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  for (const TDialogCall& c : dialogs.Calls()) {
    EXPECT_EQ(c.Text, "Excluir registro?");
    EXPECT_EQ(c.Type, mtConfirmation);
    EXPECT_EQ(c.Buttons, mbYesNo);
  }
  // One event for two presses: answering No did not reach the dataset.
  EXPECT_EQ(events, std::vector<std::string>{"delete"});
}

// The outcome expected for one answer. Rows counts the three loaded rows plus the new one, so 4
// means that it is kept and 3 that it is gone.
struct DeleteNewRowCase {
  const char* Label;
  int Answer;
  TDataSetState State;
  int Rows;
  bool EditorKept;
};

class GridDeletingANewRow : public GridTest, public ::testing::WithParamInterface<DeleteNewRowCase> {};

// A new row is asked about like a stored one. On No the editor stays open with the text still
// unwritten; on Yes the insert is cancelled and the three stored rows remain.
TEST_P(GridDeletingANewRow, AsksFirstAndKeepsWhatWasTypedOnNo) {
  const DeleteNewRowCase& c = GetParam();
  LoadThree();
  FocusGrid();
  Key(VK_INSERT);
  Type("Chá");
  dialogs.QueueAnswer(c.Answer);
  Key(VK_DELETE, {ssCtrl});
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "Excluir registro?");
  EXPECT_EQ(cds->State(), c.State);
  EXPECT_EQ(cds->RecordCount(), c.Rows);
  EXPECT_EQ(grid->EditorMode(), c.EditorKept);
  if (c.EditorKept) {
    EXPECT_EQ(grid->EditorText(), "Chá");
  }
}

// The label becomes the test's name, so it must hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Grid, GridDeletingANewRow,
                         ::testing::Values(DeleteNewRowCase{"No", mrNo, dsInsert, 4, true},
                                           DeleteNewRowCase{"Yes", mrYes, dsBrowse, 3, false}),
                         [](const auto& info) { return std::string(info.param.Label); });

// The count goes from 3 to 2 by the deletion, then the inserted row is dropped and it is 2 again,
// all without a question.
TEST_F(GridTest, WithoutConfirmDeleteCtrlDeleteDeletesAtOnceAndOnANewRowCancelsIt) {
  LoadThree();
  grid->SetOptions(grid->Options() - TDBGridOptions{dgConfirmDelete});
  FocusGrid();
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(cds->RecordCount(), 2);
  Key(VK_INSERT);
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(cds->RecordCount(), 2);
  EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(GridTest, APickListEntryChosenGoesThroughSetText) {
  LoadThree();
  FocusGrid("IDPROPSGPROD");
  Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(grid->PickListDropped());
  EXPECT_EQ(grid->PickListIndex(), -1);  // the code "1" is no entry of the list
  // While the list is dropped the arrows move within it and not in the grid: from -1, two presses
  // reach index 1, "Prop. Fixa", and the row is still 1 afterwards. The field's setter turns the
  // text into the code "2".
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(grid->PickListDropped());
  EXPECT_EQ(setTexts, std::vector<std::string>{"Prop. Fixa"});
  EXPECT_EQ(tipo->AsString(), "2");
  EXPECT_EQ(cds->State(), dsEdit);
  EXPECT_EQ(cds->RecNo(), 1);

  // The entry is matched without regard to case, but the setter gets the list's own spelling. A
  // text that is not in the list is refused and leaves the field as it was.
  EXPECT_TRUE(grid->UserChoosePick("1 por pax"));
  EXPECT_EQ(setTexts.back(), "1 por Pax");
  EXPECT_EQ(tipo->AsString(), "1");
  EXPECT_FALSE(grid->UserChoosePick("Loading"));
  EXPECT_EQ(tipo->AsString(), "1");
}

// QTSUBGRUPO is the column with the ellipsis button. On NMPRODUTO both the click and the key do
// nothing, so the count stays at 2.
TEST_F(GridTest, TheEllipsisClickAndCtrlEnterFireOnEditButtonClickOnAnEllipsisCellOnly) {
  LoadThree();
  int clicks = 0;
  grid->OnEditButtonClick = [&](TObject* sender) {
    EXPECT_EQ(sender, grid);
    ++clicks;
  };
  FocusGrid("QTSUBGRUPO");
  EXPECT_TRUE(grid->UserClickEditButton());
  Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(grid->EditorMode());  // Ctrl+Enter is no Enter
  ASSERT_TRUE(grid->UserSelectCell("NMPRODUTO", 1));
  EXPECT_FALSE(grid->UserClickEditButton());
  Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(clicks, 2);
}

// A key of 0 means that ch is sent as a character instead; the two kinds of input raise different
// events.
struct DroppedKey {
  const char* name;
  bool editorOpen;
  Word key;
  TShiftState shift;
  char32_t ch;
};

TEST_F(GridTest, BothKeyEventsSeeEveryKeyAlsoWithTheEditorOpenAndADroppedKeyDoesNothing) {
  const DroppedKey cases[] = {
      {"Delete in the editor", true, VK_DELETE, {}, 0},
      {"Ctrl+Delete", false, VK_DELETE, {ssCtrl}, 0},
      {"Down", false, VK_DOWN, {}, 0},
      {"Down in the editor", true, VK_DOWN, {}, 0},
      {"Esc in the editor", true, VK_ESCAPE, {}, 0},
      {"Insert", false, VK_INSERT, {}, 0},
      {"digit", false, 0, {}, U'5'},
      {"digit in the editor", true, 0, {}, U'5'},
      {"backspace in the editor", true, 0, {}, U'\b'},
      {"Enter in the editor", true, 0, {}, U'\r'},
  };
  LoadThree();
  std::vector<std::string> seen;
  // Both handlers take their argument by reference and set it to 0, which drops the input. Each
  // entry added to the list is one event seen, so a size of 1 also rules out the same input being
  // delivered twice with the editor open.
  grid->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    seen.push_back("down " + std::to_string(key));
    key = 0;
  };
  grid->OnKeyPress = [&](TObject*, char32_t& ch) {
    seen.push_back("press " + std::to_string(static_cast<int>(ch)));
    ch = 0;
  };
  FocusGrid("QTSUBGRUPO");
  for (const DroppedKey& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the editor alone does not put the row in edit, so dsBrowse can be expected in the
    // rows with the editor open too.
    if (c.editorOpen) grid->SetEditorMode(true);
    ASSERT_EQ(grid->EditorMode(), c.editorOpen);
    const std::string editorBefore = grid->EditorText();
    seen.clear();
    if (c.key)
      Key(c.key, c.shift);
    else
      Application().SendChar(c.ch);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(grid->EditorMode(), c.editorOpen);
    EXPECT_EQ(grid->EditorText(), editorBefore);
    EXPECT_EQ(cds->State(), dsBrowse);
    EXPECT_EQ(cds->RecNo(), 1);
    EXPECT_EQ(cds->RecordCount(), 3);
    EXPECT_DOUBLE_EQ(qtd->AsFloat(), 10.0);
    // Closes the editor so that the next case starts in the state it asks for.
    grid->SetEditorMode(false);
  }
  EXPECT_TRUE(dialogs.Calls().empty());
}

// What decides is whether something was typed. The untouched row vanishes when the focus leaves;
// the other stays in insert, with the editor closed and its text written to the field but not
// posted.
TEST_F(GridTest, LeavingTheGridCancelsAnUnmodifiedNewRowAndKeepsAModifiedOne) {
  LoadThree();
  FocusGrid();
  Key(VK_INSERT);
  ASSERT_TRUE(Application().UserFocus(other));
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(cds->RecordCount(), 3);

  ASSERT_TRUE(grid->UserSelectCell("NMPRODUTO", 0));
  Key(VK_INSERT);
  Type("Chá");
  ASSERT_TRUE(Application().UserFocus(other));
  EXPECT_EQ(cds->State(), dsInsert);
  EXPECT_EQ(nome->AsString(), "Chá");
  EXPECT_FALSE(grid->EditorMode());
}

TEST_F(GridTest, TabMovesAcrossTheCellsAndLeavesTheGridAfterTheLastOne) {
  LoadThree();
  FocusGrid();
  form->SetActiveControl(grid);
  std::vector<std::string> cells;
  // Three rows of three columns make nine cells. Starting in the first, eight presses visit the
  // rest and the ninth leaves the grid for the next control.
  for (int i = 0; i < 9; ++i) {
    Key(VK_TAB);
    if (form->ActiveControl() != grid) {
      cells.push_back(form->ActiveControl()->Name());
      break;
    }
    cells.push_back(std::to_string(cds->RecNo()) + " " + grid->SelectedField()->FieldName());
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"1 IDPROPSGPROD", "1 QTSUBGRUPO", "2 NMPRODUTO",
                                             "2 IDPROPSGPROD", "2 QTSUBGRUPO", "3 NMPRODUTO",
                                             "3 IDPROPSGPROD", "3 QTSUBGRUPO", "edtOutro"}));
  Key(VK_TAB, {ssShift});
  EXPECT_EQ(form->ActiveControl(), grid);
}

// The grid is reached through the field: the call finds the control showing it and selects its
// column, the third, so index 2.
TEST_F(GridTest, FocusControlOfAFieldFocusesTheGridAndSelectsItsColumn) {
  LoadThree();
  form->Show();
  ASSERT_TRUE(Application().UserFocus(other));
  qtd->FocusControl();
  EXPECT_EQ(form->ActiveControl(), grid);
  EXPECT_EQ(grid->SelectedField(), qtd);
  EXPECT_EQ(grid->SelectedIndex(), 2);
}

TEST_F(GridTest, AFailedPostKeepsTheRowEditingWithTheFocusOnTheFieldItNames) {
  LoadThree();
  // Raises no message itself; it puts the focus on the field at fault and aborts, which stops the
  // post.
  cds->BeforePost = [this](TDataSet*) {
    if (qtd->AsFloat() > 100) {
      qtd->FocusControl();
      Abort();
    }
  };
  FocusGrid("NMPRODUTO");
  Key(VK_TAB);
  Key(VK_TAB);
  Type("150");
  Key(VK_LEFT);  // caret moves inside the editor
  // Leaving the cell writes 150 to the field without posting. The Down that follows tries to post
  // and is refused, so the row stays in edit with its value and the selection returns to the
  // quantity.
  ASSERT_TRUE(grid->UserSelectCell("NMPRODUTO", 0));
  Key(VK_DOWN);
  EXPECT_EQ(cds->State(), dsEdit);
  EXPECT_EQ(cds->RecNo(), 1);
  EXPECT_DOUBLE_EQ(qtd->AsFloat(), 150.0);
  EXPECT_EQ(grid->SelectedField(), qtd);
  EXPECT_TRUE(dialogs.Calls().empty());
}

// Rows are counted from 1 here. An unknown field name is refused before anything changes: the row
// stays and OnCellClick does not fire.
TEST_F(GridTest, AClickOnACellMovesToItsRowAndColumn) {
  LoadThree();
  form->Show();
  std::vector<std::string> clicked;
  grid->OnCellClick = [&](TColumn* c) { clicked.push_back(c->FieldName()); };
  ASSERT_TRUE(grid->UserSelectCell("QTSUBGRUPO", 3));
  EXPECT_EQ(cds->RecNo(), 3);
  EXPECT_EQ(grid->SelectedField(), qtd);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_FALSE(grid->UserSelectCell("NOSUCHFIELD", 1));
  EXPECT_EQ(cds->RecNo(), 3);
  EXPECT_EQ(clicked, std::vector<std::string>{"QTSUBGRUPO"});
}

// Rows shown while a row is inserted before Pão: Suco, (new), Pão, Café.
struct LeaveInsertCase {
  const char* Label;
  Word Key;        // pressed to leave the new row; 0: a click instead
  int ClickedRow;  // the line clicked, counted with the new row
  const char* Landed;
};

class GridLeavingAnUntouchedInsert : public GridTest, public ::testing::WithParamInterface<LeaveInsertCase> {};

TEST_P(GridLeavingAnUntouchedInsert, CancelsItAndLandsOnTheRowChosen) {
  const LeaveInsertCase& c = GetParam();
  LoadThree();
  FocusGrid();
  Key(VK_DOWN);
  Key(VK_INSERT);
  ASSERT_EQ(cds->RecNo(), 2);
  if (c.Key)
    Key(c.Key);
  else
    ASSERT_TRUE(grid->UserSelectCell("NMPRODUTO", c.ClickedRow));
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(cds->RecordCount(), 3);
  EXPECT_EQ(nome->AsString(), c.Landed);
  EXPECT_EQ(events, (std::vector<std::string>{"insert", "cancel"}));
}

INSTANTIATE_TEST_SUITE_P(Grid, GridLeavingAnUntouchedInsert,
                         ::testing::Values(LeaveInsertCase{"Up", VK_UP, 0, "Suco"},
                                           LeaveInsertCase{"Down", VK_DOWN, 0, "Pão"},
                                           LeaveInsertCase{"ClickAbove", 0, 1, "Suco"},
                                           LeaveInsertCase{"ClickOnTheLineBelow", 0, 3, "Pão"},
                                           LeaveInsertCase{"ClickOnTheLastLine", 0, 4, "Café"}),
                         [](const auto& info) { return std::string(info.param.Label); });

// Tries the three ways of starting a row in an empty grid: a character, Down and Insert. The abort
// in BeforeInsert stops each of them, with no row, no open editor and no message left behind.
TEST_F(GridTest, AnInsertRefusedBySilentAbortLeavesTheRowsAndShowsNothing) {
  Load({});
  cds->BeforeInsert = [](TDataSet*) { Abort(); };
  FocusGrid();
  Type("x");
  Key(VK_DOWN);
  Key(VK_INSERT);
  EXPECT_EQ(cds->RecordCount(), 0);
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_TRUE(dialogs.Calls().empty());
}

}  // namespace
}  // namespace mac::test
