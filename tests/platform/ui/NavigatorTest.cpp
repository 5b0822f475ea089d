// The navigator's buttons by position and state, its actions, and the data-bound tex
#include <gtest/gtest.h>

#include "platform/text/Utf8.h"
#include "platform/ui/DBCtrls.h"
#include "tests/platform/ui/GridFixture.h"

namespace mac::test {
namespace {

// The navigator and the text share one data source, so a move made by a button can be read back
// from the text. No records are loaded here; each test loads what it needs.
class NavigatorTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    nav = Add<TDBNavigator>(form, form, "dbnPadrao");
    nav->SetDataSource(dts);
    text = Add<TDBText>(form, form, "dbtNome");
    text->SetDataSource(dts);
    text->SetDataField("NMPRODUTO");
    form->Show();
  }
  TNavButtonSet Enabled() const {
    TNavButtonSet s;
    // The loop counts on the button values being contiguous from nbFirst to nbRefresh. Collecting
    // a whole set means that a button enabled by mistake fails a test just as a missing one does.
    for (int b = nbFirst; b <= nbRefresh; ++b)
      if (nav->ButtonEnabled(static_cast<TNavigateBtn>(b))) s.Include(static_cast<TNavigateBtn>(b));
    return s;
  }
  TDBNavigator* nav = nullptr;
  TDBText* text = nullptr;
};

// The arrange step is a function so that it runs inside the loop, right before its own check, and
// not while the table is being built.
struct NavCase {
  const char* name;
  std::function<void()> arrange;
  TNavButtonSet enabled;
};

TEST_F(NavigatorTest, ButtonsFollowThePositionOfTheRowAndTheStateOfTheDataSet) {
  // Editing swaps Delete and Edit for Post and Cancel but keeps the moves and Insert. With a
  // single row there is nowhere to move, so the four position buttons are off.
  const NavCase cases[] = {
      {"closed", [this] { cds->Close(); }, {}},
      {"empty", [this] { Load({}); }, {nbInsert}},
      {"first of three", [this] { LoadThree(); }, {nbNext, nbLast, nbInsert, nbDelete, nbEdit}},
      {"middle", [this] { LoadThree(); cds->Next(); },
       {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit}},
      {"last", [this] { LoadThree(); cds->Last(); }, {nbFirst, nbPrior, nbInsert, nbDelete, nbEdit}},
      {"editing", [this] { LoadThree(); cds->Next(); cds->Edit(); },
       {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbPost, nbCancel}},
      {"one row", [this] { Load({{Variant("Suco"), Variant("1"), Variant(1.0)}}); },
       {nbInsert, nbDelete, nbEdit}},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(Enabled(), c.enabled);
  }
  LoadThree();
  // A hidden button counts as disabled: on the first of three rows Insert, Delete and Edit would
  // be on, but the mask leaves just Next and Last.
  nav->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
  EXPECT_EQ(Enabled(), (TNavButtonSet{nbNext, nbLast}));
}

TEST_F(NavigatorTest, ButtonsMoveTheRowAndLeaveTheFocusWhereItIs) {
  LoadThree();
  ASSERT_TRUE(Application().UserFocus(other));
  std::vector<std::string> clicked;
  nav->OnClick = [&](TObject*, TNavigateBtn b) { clicked.push_back(NavigateBtnName(b)); };
  EXPECT_TRUE(nav->UserClick(nbNext));
  EXPECT_EQ(text->Text(), "Pão");
  EXPECT_TRUE(nav->UserClick(nbLast));
  // The row is already the last, so the click is refused and OnClick does not fire; the log
  // therefore holds two names for three clicks.
  EXPECT_FALSE(nav->UserClick(nbNext));
  EXPECT_EQ(text->Text(), "Café");
  EXPECT_EQ(form->ActiveControl(), other);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Next", "Last"}));
}

TEST_F(NavigatorTest, DeleteAsksFirstAndPostSavesTheEdit) {
  LoadThree();
  // The queued No refuses the first delete. The second click finds the queue empty, so the dialog
  // answers with its first button and the count goes from 3 to 2.
  dialogs.QueueAnswer(mrNo);
  EXPECT_FALSE(nav->UserClick(nbDelete));
  EXPECT_EQ(cds->RecordCount(), 3);
  EXPECT_TRUE(nav->UserClick(nbDelete));
  EXPECT_EQ(cds->RecordCount(), 2);
  EXPECT_EQ(dialogs.Calls().at(0).Text, "Excluir registro?");
  // The data set must be in the edit state before the field is written; Post then saves the value
  // and returns it to browsing.
  EXPECT_TRUE(nav->UserClick(nbEdit));
  nome->SetAsString("Leite");
  EXPECT_TRUE(nav->UserClick(nbPost));
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(text->Text(), "Leite");
}

TEST(NavigateBtnNames, ReadBackWithoutRegardToCase) {
  for (int b = nbFirst; b <= nbRefresh; ++b) {
    TNavigateBtn parsed{};
    // The name is lowered before it is parsed, so the round trip also proves that case does not
    // matter.
    ASSERT_TRUE(ParseNavigateBtn(LowerCase(NavigateBtnName(static_cast<TNavigateBtn>(b))), parsed));
    EXPECT_EQ(parsed, b);
  }
  TNavigateBtn unused{};
  EXPECT_FALSE(ParseNavigateBtn("Skip", unused));
}

TEST_F(NavigatorTest, TheDataBoundTextIsEmptyWithoutAnOpenDataSetOrField) {
  EXPECT_EQ(text->Text(), "");
  LoadThree();
  EXPECT_EQ(text->Text(), "Suco");
  // An unknown field name gives an empty text, even with the data set open and on a row, and
  // raises nothing.
  text->SetDataField("NOSUCHFIELD");
  EXPECT_EQ(text->Text(), "");
}

}  // namespace
}  // namespace mac::test
