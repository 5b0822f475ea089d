// The page control: change events by program and by user, disabled pages, the focus on a page
// that goes away.
#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiFixture.h"

namespace mac::test {
namespace {

class PageControlTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    form->SetClientWidth(528);
    pgc = Add<TPageControl>(form, form, "pgcPadrao");
    pgc->SetBounds(0, 94, 528, 217);
    tshPadrao = NewPage("tshPadrao", "Serviço");
    tshSubGrupo = NewPage("tshSubGrupo", "Sub-Grupo");
    tshOutro = NewPage("tshOutro", "Outro");
    edServico = Add<TEdit>(form, tshPadrao, "edServico");
    edSubGrupo = Add<TEdit>(form, tshSubGrupo, "edSubGrupo");
    pgc->OnChange = [this](TObject*) { changes.push_back(pgc->ActivePage()->Name()); };
    form->Show();
  }
  TTabSheet* NewPage(const std::string& name, const std::string& caption) {
    auto* page = new TTabSheet(form);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetPageControl(pgc);
    return page;
  }

  TForm* form = nullptr;
  TPageControl* pgc = nullptr;
  TTabSheet *tshPadrao = nullptr, *tshSubGrupo = nullptr, *tshOutro = nullptr;
  TEdit *edServico = nullptr, *edSubGrupo = nullptr;
  std::vector<std::string> changes;
};

TEST_F(PageControlTest, TheFirstPageIsActiveAndOnlyTheActivePageIsShown) {
  EXPECT_EQ(pgc->ActivePage(), tshPadrao);
  EXPECT_TRUE(edServico->Showing());
  EXPECT_FALSE(edSubGrupo->Showing());
  EXPECT_FALSE(edSubGrupo->CanFocus());
  EXPECT_TRUE(changes.empty());
  // The pages fill the area inside the tabs.
  EXPECT_EQ(tshPadrao->BoundsRect(), Bounds(4, 24, 520, 189));
}

TEST_F(PageControlTest, OnChangeFiresAfterEveryRealChangeByTheProgram) {
  pgc->SetActivePage(tshSubGrupo);
  pgc->SetActivePage(tshSubGrupo);
  pgc->SetActivePageIndex(0);
  EXPECT_EQ(changes, (std::vector<std::string>{"tshSubGrupo", "tshPadrao"}));
}

TEST_F(PageControlTest, TheUserPicksAnEnabledPageAndTheFocusGoesToThePageControl) {
  EXPECT_TRUE(pgc->UserSelectPage(tshSubGrupo));
  EXPECT_EQ(pgc->ActivePage(), tshSubGrupo);
  EXPECT_EQ(form->ActiveControl(), pgc);
  EXPECT_EQ(changes, std::vector<std::string>{"tshSubGrupo"});
  Application().SendKey(VK_RIGHT);
  EXPECT_EQ(pgc->ActivePage(), tshOutro);
}

TEST_F(PageControlTest, ADisabledPageOrAHiddenTabCannotBePickedByTheUser) {
  tshSubGrupo->SetEnabled(false);
  tshOutro->SetTabVisible(false);
  EXPECT_FALSE(pgc->UserSelectPage(tshSubGrupo));
  EXPECT_FALSE(pgc->UserSelectPage(tshOutro));
  EXPECT_EQ(pgc->ActivePage(), tshPadrao);
  Application().UserFocus(pgc);
  Application().SendKey(VK_RIGHT);
  EXPECT_EQ(pgc->ActivePage(), tshPadrao);
  EXPECT_TRUE(changes.empty());
  // The program still may.
  pgc->SetActivePage(tshSubGrupo);
  EXPECT_EQ(changes, std::vector<std::string>{"tshSubGrupo"});
}

TEST_F(PageControlTest, OnChangingMayRefuseTheUsersPick) {
  pgc->OnChanging = [](TObject*, bool& allow) { allow = false; };
  EXPECT_FALSE(pgc->UserSelectPage(tshSubGrupo));
  EXPECT_EQ(pgc->ActivePage(), tshPadrao);
  EXPECT_TRUE(changes.empty());
}

TEST_F(PageControlTest, AFocusOnAPageThatGoesAwayLeavesItThroughItsExit) {
  ASSERT_TRUE(Application().UserFocus(edServico));
  FocusLog log;
  log.Attach(edServico);
  log.Attach(tshPadrao);
  log.Attach(pgc);
  pgc->SetActivePage(tshSubGrupo);
  EXPECT_EQ(form->ActiveControl(), pgc);
  // The page control's own entry was processed when the focus went into the page.
  EXPECT_EQ(log.events, (std::vector<std::string>{"exit edServico", "exit tshPadrao"}));
}

// Ctrl+Tab from a control on a page steps the pages as on the tabs; the focus, on the page
// that went away, moves to the page control; OnChanging may refuse.
TEST_F(PageControlTest, CtrlTabFromAControlOnAPageStepsThePages) {
  tshOutro->SetEnabled(false);
  ASSERT_TRUE(Application().UserFocus(edServico));
  EXPECT_TRUE(Application().SendKey(VK_TAB, {ssCtrl}));
  EXPECT_EQ(pgc->ActivePage(), tshSubGrupo);
  EXPECT_EQ(form->ActiveControl(), pgc);
  ASSERT_TRUE(Application().UserFocus(edSubGrupo));
  EXPECT_TRUE(Application().SendKey(VK_TAB, {ssCtrl}));  // past the disabled page, round to the first
  EXPECT_EQ(pgc->ActivePage(), tshPadrao);
  EXPECT_EQ(changes, (std::vector<std::string>{"tshSubGrupo", "tshPadrao"}));
  pgc->OnChanging = [](TObject*, bool& allow) { allow = false; };
  ASSERT_TRUE(Application().UserFocus(edServico));
  Application().SendKey(VK_TAB, {ssCtrl, ssShift});
  EXPECT_EQ(pgc->ActivePage(), tshPadrao);
  EXPECT_EQ(form->ActiveControl(), edServico);
}

}  // namespace
}  // namespace mac::test
