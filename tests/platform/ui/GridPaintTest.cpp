// Painting the grid: the draw event once per visible data cell with the row's values and the
// right state, the default drawing, titles and the editor.
#include <gtest/gtest.h>

#include <map>

#include "tests/platform/ui/GridFixture.h"

namespace mac::test {
namespace {

// One call of the draw event. The row name is read from the data set's field during the call, not
// from an argument, so a grid that paints a line while standing on another record shows up here as
// a wrong name.
struct DrawnCell {
  std::string row;  // the name field as the event saw it
  std::string field;
  TGridDrawState state;
  TRect rect;
};

// The five records loaded are more than the three lines the grid can show, so the tests can tell
// visible rows from loaded ones and can scroll.
class GridPaintTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Load({{Variant("Suco"), Variant("1"), Variant(10.0)},
          {Variant("Pão"), Variant("2"), Variant(20.5)},
          {Variant("Café"), Variant("2"), Variant(30.0)},
          {Variant("Chá"), Variant("3"), Variant()},
          {Variant("Bolo"), Variant("5"), Variant(50.0)}});
    grid->OnDrawColumnCell = [this](TObject* sender, const TRect& rect, int dataCol, TColumn* column,
                                    TGridDrawState state) {
      EXPECT_EQ(sender, grid);
      EXPECT_EQ(dataCol, column->Index());
      drawn.push_back({nome->AsString(), column->FieldName(), state, rect});
    };
  }
  // Both records are emptied first, so a test that paints twice counts the second pass alone: 3
  // lines by 3 columns give 9 entries, not 18.
  void Paint() {
    drawn.clear();
    canvas.Clear();
    grid->Paint(canvas);
  }
  // Names the painted rows from top to bottom by keeping just the entries of the NMPRODUTO column,
  // which gives one name per row instead of three.
  std::vector<std::string> RowsDrawn() const {
    std::vector<std::string> rows;
    for (const DrawnCell& c : drawn)
      if (c.field == "NMPRODUTO") rows.push_back(c.row);
    return rows;
  }
  // The state of every drawn cell that has one, as "row field".
  std::map<std::string, TGridDrawState> Flagged() const {
    // A row whose name is still empty yields a key that starts with the blank, such as "
    // NMPRODUTO"; the test of the inserted row looks for exactly that.
    std::map<std::string, TGridDrawState> out;
    for (const DrawnCell& c : drawn)
      if (!c.state.Empty()) out[c.row + " " + c.field] = c.state;
    return out;
  }

  TRecordingCanvas canvas;
  std::vector<DrawnCell> drawn;
};

TEST_F(GridPaintTest, TheDrawEventRunsOncePerVisibleDataCellWithThatRowsValues) {
  ASSERT_EQ(grid->VisibleRowCount(), 3);
  Paint();
  EXPECT_EQ(drawn.size(), 9u);
  EXPECT_EQ(RowsDrawn(), (std::vector<std::string>{"Suco", "Pão", "Café"}));
  for (const DrawnCell& c : drawn) {
    int line = c.row == "Suco" ? 1 : c.row == "Pão" ? 2 : 3;
    EXPECT_EQ(c.rect, grid->CellRect(line, grid->Columns().IndexOfField(c.field)));
  }
  // Painting does not move the cursor.
  EXPECT_EQ(cds->RecNo(), 1);
  EXPECT_EQ(nome->AsString(), "Suco");

  cds->Last();
  Paint();
  EXPECT_EQ(RowsDrawn(), (std::vector<std::string>{"Café", "Chá", "Bolo"}));
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->LineOfRecord(3), 1);
  EXPECT_EQ(grid->LineOfRecord(2), 0);
}

// The map holds the complete expected result, so a flag on a cell that is not listed fails the
// case, and an empty map means that no cell may carry a state.
struct StateCase {
  const char* name;
  bool focused;
  bool alwaysShowSelection;
  std::map<std::string, TGridDrawState> flagged;
};

TEST_F(GridPaintTest, OnlyTheCurrentCellIsSelectedAndItIsFocusedOnlyWhileTheGridHasTheFocus) {
  // The order matters: the first case makes QTSUBGRUPO the current column, and the second expects
  // the selection still there after the focus has gone to another control.
  const StateCase cases[] = {
      {"focused", true, true, {{"Pão QTSUBGRUPO", {gdSelected, gdFocused}}}},
      {"unfocused, selection kept", false, true, {{"Pão QTSUBGRUPO", {gdSelected}}}},
      {"unfocused", false, false, {}},
  };
  form->Show();
  cds->Next();
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDBGridOptions o = grid->Options();
    // The same grid serves each case, so the option is added or taken away explicitly instead of
    // being left as the previous case had it.
    grid->SetOptions(c.alwaysShowSelection ? o + TDBGridOptions{dgAlwaysShowSelection}
                                           : o - TDBGridOptions{dgAlwaysShowSelection});
    if (c.focused)
      ASSERT_TRUE(grid->UserSelectCell("QTSUBGRUPO", 0));
    else
      ASSERT_TRUE(Application().UserFocus(other));
    Paint();
    EXPECT_EQ(drawn.size(), 9u);
    EXPECT_EQ(Flagged(), c.flagged);
  }
}

TEST_F(GridPaintTest, DefaultDrawingFillsAndWritesTheDisplayTextAlignedByTheColumn) {
  // With no handler nothing reaches the drawn list, so the canvas is what shows the result.
  grid->OnDrawColumnCell = nullptr;
  Paint();
  TRect name = grid->CellRect(2, 0);
  TRect qty = grid->CellRect(2, 2);
  const TCanvasOp* nameText = canvas.VisibleText(name);
  const TCanvasOp* qtyText = canvas.VisibleText(qty);
  ASSERT_NE(nameText, nullptr);
  ASSERT_NE(qtyText, nullptr);
  EXPECT_EQ(nameText->Text, "Pão");
  EXPECT_EQ(nameText->X, name.Left + 2);
  EXPECT_EQ(nameText->Y, name.Top + 2);
  EXPECT_EQ(qtyText->Text, "20,5");
  // Right alignment counted back from the edge: the width of "20,5" and the same margin of 2 that
  // the name has on its left. The value 20.5 is written with a decimal comma.
  EXPECT_EQ(qtyText->X, qty.Right - canvas.TextWidth("20,5") - 2);
  EXPECT_EQ(nameText->BrushColor, clWindow);
  // Titles are the fields' labels on the title line.
  const TCanvasOp* title = canvas.VisibleText(grid->CellRect(0, 1));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Text, "IDPROPSGPROD");
  // With the default drawing off and no handler set, the cell is left without text.
  grid->SetDefaultDrawing(false);
  Paint();
  EXPECT_EQ(canvas.VisibleText(name), nullptr);
}

TEST_F(GridPaintTest, WhatTheHandlerDrawsCoversTheDefaultDrawing) {
  form->Show();
  ASSERT_TRUE(grid->UserSelectCell("NMPRODUTO", 0));
  grid->OnDrawColumnCell = [this](TObject*, const TRect& rect, int, TColumn* column, TGridDrawState state) {
    // The handler draws through the grid's own canvas property, and the checks below read the
    // test's canvas, so they also prove that Paint links the two.
    TCanvas& c = grid->Canvas();
    c.Brush().SetColor(clInfoBk);
    c.FillRect(rect);
    if (state.Contains(gdSelected)) {
      // The highlight is filled after the info colour, so it is the brush in force when the
      // current cell's text is written.
      c.Brush().SetColor(clHighlight);
      c.FillRect(rect);
      c.Font().SetColor(clCaptionText);
    }
    // The brackets tell this text from the default one. QTSUBGRUPO is filled but gets no text,
    // which lets the test check that the fill hides what the default drawing wrote there.
    if (column->FieldName() != "QTSUBGRUPO") c.TextOut(rect.Left + 2, rect.Top + 2, "[" + column->Field()->Text() + "]");
    if (state.Contains(gdFocused)) c.DrawFocusRect(rect);
  };
  Paint();
  const TCanvasOp* current = canvas.VisibleText(grid->CellRect(1, 0));
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Text, "[Suco]");
  EXPECT_EQ(current->BrushColor, clHighlight);
  EXPECT_EQ(current->FontColor, clCaptionText);
  const TCanvasOp* plain = canvas.VisibleText(grid->CellRect(2, 0));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->BrushColor, clInfoBk);
  // A cell the handler leaves empty shows nothing of the default drawing.
  EXPECT_EQ(canvas.VisibleText(grid->CellRect(2, 2)), nullptr);
  EXPECT_TRUE(canvas.HasFocusRect(grid->CellRect(1, 0)));
  EXPECT_FALSE(canvas.HasFocusRect(grid->CellRect(2, 0)));
}

TEST_F(GridPaintTest, TheOpenEditorIsPaintedOverItsCellAfterTheDrawEvent) {
  form->Show();
  ASSERT_TRUE(grid->UserSelectCell("QTSUBGRUPO", 2));
  Type("77");
  Paint();
  // The cell being edited still gets its draw event, so the count stays at 3 by 3; the text found
  // on top is the editor's "77", not the stored 20.5.
  EXPECT_EQ(drawn.size(), 9u);
  const TCanvasOp* text = canvas.VisibleText(grid->CellRect(2, 2));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text, "77");
  EXPECT_EQ(text->Kind, TCanvasOpKind::TextRect);
}

TEST_F(GridPaintTest, ANewRowIsDrawnWhereItWasInserted) {
  form->Show();
  ASSERT_TRUE(grid->UserSelectCell("NMPRODUTO", 2));
  Key(VK_INSERT);
  Paint();
  EXPECT_EQ(RowsDrawn(), (std::vector<std::string>{"Suco", "", "Pão"}));
  EXPECT_EQ(Flagged().count(" NMPRODUTO"), 1u);
}

}  // namespace
}  // namespace mac::test
