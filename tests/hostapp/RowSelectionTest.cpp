/*
 * Tests the marking of several grid rows by mouse and keyboard and the text made from the marked
 * rows. A click or key goes to RowSelection first, together with a callback that carries out the
 * ordinary action on the grid, so marks and current row change together. The marks are read back
 * as record numbers counted from 1. Marks and grid keep their state between steps, so the order of
 * the steps decides the result.
 */
#include "hostapp/RowSelection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hostapp/HostInput.h"
#include "platform/ui/Dialogs.h"

#include "DriverTestForms.h"

namespace mac::hostapp {
namespace {

using testing::TTestForm;

// The test form's item grid (rows A, B, C; B's quantity painted blank) with the focus, marked
// through the same paths as a front end's clicks and keys.
class RowSelectionTest : public ::testing::Test {
public:
  // These members are public because the step lambdas use them through a RowSelectionTest
  // reference, which the derived test class could not do if they were protected.
  void SetUp() override {
    SetDialogService(&dialogs_);
    Application().CreateForm(form_);
    form_->Show();
    grid_ = form_->dbgItens;
    ASSERT_TRUE(Application().UserFocus(grid_));
  }
  void TearDown() override {
    Application().FreeForms();
    SetDialogService(nullptr);
  }

  // The grid's own cell selection is passed in as a callback, so RowSelection can relate the row
  // that was current before the click to the one clicked.
  void Click(int recNo, TShiftState shift = {}) {
    marks_.Click(*grid_, shift, [&] { return grid_->UserSelectCell("CODE", recNo); });
  }
  // RowSelection sees the key before HostInput does and gets HostInput as the next step, which
  // lets it hold back a key such as Shift+Down on the last row.
  void Press(Word key, TShiftState shift = {}) {
    marks_.Key(KeyInput(key, shift), [this](const InputEvent& in) { return input_.Input(in); });
  }
  std::vector<int> Rows() {
    // Lets the marks catch up with moves that did not pass through Click or Press, such as the
    // direct Last() in the table below. Without it, marks that should be gone could still be
    // reported.
    marks_.FollowApplication();
    return marks_.Rows(*grid_);
  }

  THeadlessDialogs dialogs_;
  TTestForm* form_ = nullptr;
  TDBGrid* grid_ = nullptr;
  HostInput input_;
  RowSelection marks_;
};

TEST_F(RowSelectionTest, ClicksAndShiftedArrowsMarkAsTheDesktopDoes) {
  using Steps = std::vector<std::function<void(RowSelectionTest&)>>;
  // A run stretches from a fixed starting row to the current one. From row 2, Shift+click on 3
  // gives 2 and 3, and Shift+click on 1 then gives 1 and 2, because the start stays at 2.
  // Shift+Down twice from row 1 reaches 3, and Shift+Up shrinks the run to 1 and 2.
  const struct {
    const char* Label;
    Steps Acts;
    std::vector<int> Rows;
  } cases[] = {
      {"Shift+click marks the run from the current row",
       {[](auto& t) { t.Click(1); }, [](auto& t) { t.Click(3, {ssShift}); }}, {1, 2, 3}},
      {"a second Shift+click keeps where the run began",
       {[](auto& t) { t.Click(2); }, [](auto& t) { t.Click(3, {ssShift}); }, [](auto& t) { t.Click(1, {ssShift}); }},
       {1, 2}},
      {"Ctrl+click marks and unmarks one row",
       {[](auto& t) { t.Click(1, {ssCtrl}); }, [](auto& t) { t.Click(3, {ssCtrl}); },
        [](auto& t) { t.Click(1, {ssCtrl}); }},
       {3}},
      {"a plain click forgets the marks",
       {[](auto& t) { t.Click(1); }, [](auto& t) { t.Click(3, {ssShift}); }, [](auto& t) { t.Click(2); }}, {}},
      {"Shift+Down and Shift+Up extend and shrink the run",
       {[](auto& t) { t.Click(1); }, [](auto& t) { t.Press(VK_DOWN, {ssShift}); },
        [](auto& t) { t.Press(VK_DOWN, {ssShift}); }, [](auto& t) { t.Press(VK_UP, {ssShift}); }},
       {1, 2}},
      {"Down without Shift forgets them",
       {[](auto& t) { t.Click(1); }, [](auto& t) { t.Press(VK_DOWN, {ssShift}); }, [](auto& t) { t.Press(VK_DOWN); }},
       {}},
      {"a move by anything else forgets them",
       {[](auto& t) { t.Click(1); }, [](auto& t) { t.Click(2, {ssShift}); },
        [](auto& t) { t.form_->cdsItens->Last(); }},
       {}},
  };
  for (const auto& c : cases) {
    Click(1);  // forgets what the case before marked
    for (const auto& act : c.Acts) act(*this);
    EXPECT_EQ(Rows(), c.Rows) << c.Label;
  }
}

TEST_F(RowSelectionTest, ShiftDownOnTheLastRowMarksItAndAddsNoRow) {
  Click(2);
  Press(VK_DOWN, {ssShift});
  // The first press already reached row 3, the last one. This one has nowhere to go and must
  // neither append a row nor drop the run.
  Press(VK_DOWN, {ssShift});
  EXPECT_EQ(Rows(), (std::vector<int>{2, 3}));
  EXPECT_EQ(form_->cdsItens->RecordCount(), 3);
  EXPECT_EQ(form_->cdsItens->State(), dsBrowse);
  // Without Shift the same key appends a row, as it always did, and the marks go.
  Press(VK_DOWN);
  EXPECT_EQ(form_->cdsItens->State(), dsInsert);
  EXPECT_EQ(Rows(), std::vector<int>{});
}

TEST_F(RowSelectionTest, TheTextIsTheRowsAsShownInTheColumnsOrder) {
  Click(1);
  Click(2, {ssShift});
  // B's quantity is painted over with nothing: its cell copies empty.
  EXPECT_EQ(marks_.Text(*grid_), "A\t1,5\nB\t");
  ASSERT_TRUE(grid_->UserMoveColumn("QTY", 0));
  Click(3, {ssCtrl});
  EXPECT_EQ(marks_.Text(*grid_), "1,5\tA\n\tB\n10\tC");
  // After the move, column 0 is the quantity. Hiding it removes its tab as well as its values, so
  // one name per line is left.
  grid_->Columns().Items(0)->SetVisible(false);
  EXPECT_EQ(marks_.Text(*grid_), "A\nB\nC");
}

}  // namespace
}  // namespace mac::hostapp
