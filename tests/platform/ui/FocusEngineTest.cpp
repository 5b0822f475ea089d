// The focus engine: exit and entry order across nested containers, nested moves started by
// handlers, aborts inside handlers, tab order.
#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiFixture.h"

namespace mac::test {
namespace {

// form
//   panA
//     panA1: edA1a, edA1b
//     edA2
//   panB
//     edB1
//     panB2: edB2a
//   edC
class FocusEngineTest : public UiTest {
protected:
  // Each Add passes the form as the first argument and the container as the second, so the form
  // owns the controls while the tree decides where they lie; the test that deletes panB relies on
  // that split. The log is attached before Show, so the entries that showing the form causes are
  // recorded as well.
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    panA = Add<TPanel>(form, form, "panA");
    panA1 = Add<TPanel>(form, panA, "panA1");
    edA1a = Add<TEdit>(form, panA1, "edA1a");
    edA1b = Add<TEdit>(form, panA1, "edA1b");
    edA2 = Add<TEdit>(form, panA, "edA2");
    panB = Add<TPanel>(form, form, "panB");
    edB1 = Add<TEdit>(form, panB, "edB1");
    panB2 = Add<TPanel>(form, panB, "panB2");
    edB2a = Add<TEdit>(form, panB2, "edB2a");
    edC = Add<TEdit>(form, form, "edC");
    // The casts give the braced list one element type, which a mix of TPanel* and TEdit* would not
    // deduce. The form itself is not in the list, so no expected sequence mentions it.
    for (TWinControl* c : {static_cast<TWinControl*>(panA), static_cast<TWinControl*>(panA1), static_cast<TWinControl*>(edA1a),
                           static_cast<TWinControl*>(edA1b), static_cast<TWinControl*>(edA2), static_cast<TWinControl*>(panB),
                           static_cast<TWinControl*>(edB1), static_cast<TWinControl*>(panB2), static_cast<TWinControl*>(edB2a),
                           static_cast<TWinControl*>(edC)})
      log.Attach(c);
    form->Show();
  }

  // Lets the tables below name controls by plain strings. The dynamic_cast gives null for a
  // component that is no TWinControl, and the result is used as it comes, so a table row has to
  // name a control of the tree.
  TWinControl* ByName(const std::string& name) { return dynamic_cast<TWinControl*>(form->FindComponent(name)); }

  TForm* form = nullptr;
  TPanel *panA = nullptr, *panA1 = nullptr, *panB = nullptr, *panB2 = nullptr;
  TEdit *edA1a = nullptr, *edA1b = nullptr, *edA2 = nullptr, *edB1 = nullptr, *edB2a = nullptr, *edC = nullptr;
  // Holds "enter" and "exit" lines in the order they fired. A test that assigns its own OnEnter or
  // OnExit replaces the logging handler of that control and has to push the line itself if it
  // wants it in the sequence.
  FocusLog log;
};

// The first control is found by descending: panA is the form's first child, panA1 the first in
// panA, edA1a the first in panA1. The entries fire in that same order, outermost first.
TEST_F(FocusEngineTest, ShowingTheFormEntersTheFirstControlThroughItsContainers) {
  EXPECT_EQ(log.events, (std::vector<std::string>{"enter panA", "enter panA1", "enter edA1a"}));
  EXPECT_EQ(form->ActiveControl(), edA1a);
  EXPECT_TRUE(edA1a->Focused());
}

// The events are those of the move between the two controls alone; reaching the starting control
// is a separate move whose events are cleared.
struct Move {
  const char* from;
  const char* to;
  std::vector<std::string> events;
};

// A container holding both ends of the move is neither left nor entered. From edA1a to edA2 the
// common container is panA, so edA1a and panA1 are exited, edA2 is entered and panA does not
// appear. The last row moves to the control that already has the focus: it succeeds and fires
// nothing.
TEST_F(FocusEngineTest, MovesFireExitsUpToTheCommonContainerThenEntriesDownToTheTarget) {
  const Move moves[] = {
      {"edA1a", "edA1b", {"exit edA1a", "enter edA1b"}},
      {"edA1a", "edA2", {"exit edA1a", "exit panA1", "enter edA2"}},
      {"edA2", "edA1a", {"exit edA2", "enter panA1", "enter edA1a"}},
      {"edA1a", "edB2a",
       {"exit edA1a", "exit panA1", "exit panA", "enter panB", "enter panB2", "enter edB2a"}},
      {"edB2a", "edC", {"exit edB2a", "exit panB2", "exit panB", "enter edC"}},
      {"edC", "edA1b", {"exit edC", "enter panA", "enter panA1", "enter edA1b"}},
      {"edB1", "edB1", {}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.from) + " -> " + m.to);
    // The rows share one form, and each starts wherever the row before it ended, so the starting
    // point is set explicitly and the log cleared after it.
    ASSERT_TRUE(Application().UserFocus(ByName(m.from)));
    log.events.clear();
    ASSERT_TRUE(Application().UserFocus(ByName(m.to)));
    EXPECT_EQ(log.events, m.events);
    EXPECT_EQ(form->ActiveControl(), ByName(m.to));
    EXPECT_EQ(form->FocusedControl(), ByName(m.to));
  }
}

// The new handler on panB takes the place of the logging one and so writes its own line. Its
// SetFocus completes a whole move to edC, after which the outer move must not go on: panB2 and
// edB2a get no entry.
TEST_F(FocusEngineTest, AnEntryHandlerThatMovesTheFocusEndsTheOuterMoveWhereItSentIt) {
  panB->OnEnter = [&](TObject*) {
    log.events.push_back("enter panB");
    edC->SetFocus();
  };
  log.events.clear();
  Application().UserFocus(edB2a);
  // The nested move starts from panB, whose entry was processed, so panB is left again.
  EXPECT_EQ(log.events, (std::vector<std::string>{"exit edA1a", "exit panA1", "exit panA",
                                                  "enter panB", "exit panB", "enter edC"}));
  EXPECT_EQ(form->ActiveControl(), edC);
  EXPECT_EQ(form->FocusedControl(), edC);
}

// A handler of the move that sends the focus elsewhere and aborts: the focus stays where the
// handler sent it, through the exits and entries that second move makes, and the abort is no
// error to report.
TEST_F(FocusEngineTest, AHandlerThatMovesTheFocusAndAbortsLeavesItThereAndReportsNothing) {
  // In the first row panA does not count as left while its exit handler runs, so the way to edA1a
  // enters panA1 without a second "enter panA". In the second row edB2a counts as entered once its
  // handler runs, so going back exits edB2a and panB2, while panB holds both ends and stays out of
  // it.
  const struct {
    const char* what;
    const char* from;
    const char* to;
    const char* handlerOf;
    bool onEntry;  // the handler is the control's entry handler, else its exit handler
    const char* sendsTo;
    std::vector<std::string> events;
  } cases[] = {
      {"an exit handler moving it into the container it leaves", "edA2", "edC", "panA", false, "edA1a",
       {"exit edA2", "exit panA", "enter panA1", "enter edA1a"}},
      {"an entry handler sending it back where it came from", "edB1", "edB2a", "edB2a", true, "edB1",
       {"exit edB1", "enter panB2", "enter edB2a", "exit edB2a", "exit panB2", "enter edB1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Application().UserFocus(ByName(c.from)));
    TWinControl* owner = ByName(c.handlerOf);
    // The reference lets the same lines save, replace and restore either handler; the logging
    // handler is copied before it is overwritten.
    TNotifyEvent& handler = c.onEntry ? owner->OnEnter : owner->OnExit;
    const TNotifyEvent logged = handler;
    handler = [&](TObject*) {
      log.events.push_back(std::string(c.onEntry ? "enter " : "exit ") + c.handlerOf);
      ByName(c.sendsTo)->SetFocus();
      Abort();
    };
    log.events.clear();
    // The result is false although the focus did move, because it did not reach the control that
    // was asked for.
    EXPECT_FALSE(Application().UserFocus(ByName(c.to)));
    // Must come before the next row. That row starts by leaving panA for edB1, and the old exit
    // handler would send the focus back to edA1a and abort.
    handler = logged;
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(form->ActiveControl(), ByName(c.sendsTo));
    EXPECT_TRUE(dialogs.Calls().empty());
  }
}

// Unlike an abort, this exception is shown to the user: one message with its text, of the kind
// used for exceptions. The focus stays on the control whose exit failed.
TEST_F(FocusEngineTest, AFailingHandlerStopsTheMoveAndIsReported) {
  edA1a->OnExit = [](TObject*) { throw EDatabaseError("Filial deve ser informada."); };
  log.events.clear();
  EXPECT_FALSE(Application().UserFocus(edC));
  EXPECT_EQ(form->FocusedControl(), edA1a);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Filial deve ser informada."});
  EXPECT_EQ(dialogs.Calls().at(0).Kind, TDialogCallKind::Exception);
}

// A control is refused for its own state, for that of a container above it, or because its form is
// hidden. The program's SetFocus raises where the user's UserFocus just returns false.
TEST_F(FocusEngineTest, SetFocusRefusesWhatCannotTakeTheFocus) {
  edA2->SetEnabled(false);
  EXPECT_THROW(edA2->SetFocus(), EInvalidOperation);
  panB->SetEnabled(false);
  EXPECT_FALSE(edB1->CanFocus());
  EXPECT_THROW(edB1->SetFocus(), EInvalidOperation);
  // Enabled again so that the hidden panB2 is the one reason left for refusing edB2a.
  panB->SetEnabled(true);
  panB2->SetVisible(false);
  EXPECT_FALSE(edB2a->CanFocus());
  EXPECT_FALSE(Application().UserFocus(edB2a));
  EXPECT_EQ(form->ActiveControl(), edA1a);
  form->Hide();
  EXPECT_FALSE(edC->CanFocus());
  EXPECT_THROW(edC->SetFocus(), EInvalidOperation);
}

TEST_F(FocusEngineTest, AContainerFreedAroundTheFocusTakesTheFocusWithIt) {
  ASSERT_TRUE(Application().UserFocus(edB2a));
  // The controls inside panB belong to the form, so they outlive it: panB2 is left without a
  // parent, and edB2a, which had the focus, still exists but can no longer hold it. The form takes
  // the focus itself, with no active control.
  delete panB;
  panB = nullptr;
  EXPECT_EQ(form->FocusedControl(), form);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(panB2->Parent(), nullptr);
  delete edB2a;  // owned by the form, freed after the container it lay in
  edB2a = nullptr;
  log.events.clear();
  ASSERT_TRUE(Application().UserFocus(edC));
  // No exit comes first, as the move starts from the form and not from a control that was entered.
  EXPECT_EQ(log.events, std::vector<std::string>{"enter edC"});
}

TEST_F(FocusEngineTest, AButtonClickMovesTheFocusFirstAndASpeedButtonClickLeavesIt) {
  auto* button = Add<TButton>(form, form, "sbtConfirma");
  auto* speed = Add<TSpeedButton>(form, form, "btpFilial");
  std::vector<std::string> clicks;
  button->OnClick = [&](TObject*) { clicks.push_back("button"); };
  speed->OnClick = [&](TObject*) { clicks.push_back("speed"); };
  int exits = 0;
  // While set, the exit handler of edA1a aborts, which keeps the focus there and so stops the
  // button's click before its OnClick.
  bool refuse = true;
  edA1a->OnExit = [&](TObject*) {
    ++exits;
    if (refuse) Abort();
  };
  EXPECT_FALSE(Application().ClickControl(button));
  // The exit was refused: its entry stays the one processed, and the next move runs it again.
  EXPECT_EQ(form->FocusedControl(), edA1a);
  EXPECT_TRUE(Application().ClickControl(speed));
  // Still one: the speed button takes no focus, so its click did not run the exit handler of
  // edA1a.
  EXPECT_EQ(exits, 1);
  refuse = false;
  EXPECT_TRUE(Application().ClickControl(button));
  EXPECT_EQ(exits, 2);
  EXPECT_EQ(form->FocusedControl(), button);
  speed->SetEnabled(false);
  EXPECT_FALSE(Application().ClickControl(speed));
  // The first click on the button and the one on the disabled speed button are missing, since
  // neither reached OnClick.
  EXPECT_EQ(clicks, (std::vector<std::string>{"speed", "button"}));
}

class TabOrderTest : public UiTest {
protected:
  // Leaves e1, e2 and e5 as the stops. The others drop out for different reasons: eDisabled by its
  // own state, e3 through its disabled container p2, eHidden by visibility, eNoStop by its tab
  // stop flag, and the label because it takes no focus.
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    p1 = Add<TPanel>(form, form, "p1");
    e1 = Add<TEdit>(form, p1, "e1");
    eDisabled = Add<TEdit>(form, p1, "eDisabled");
    Add<TLabel>(form, p1, "lbl");
    e2 = Add<TEdit>(form, p1, "e2");
    p2 = Add<TPanel>(form, form, "p2");
    e3 = Add<TEdit>(form, p2, "e3");
    eHidden = Add<TEdit>(form, form, "eHidden");
    eNoStop = Add<TEdit>(form, form, "eNoStop");
    e5 = Add<TEdit>(form, form, "e5");
    eDisabled->SetEnabled(false);
    p2->SetEnabled(false);
    eHidden->SetVisible(false);
    eNoStop->SetTabStop(false);
    form->Show();
  }

  // Records the active control after each Tab, so the control the walk starts from is not listed
  // first. It reads the name without a check and needs an active control after each step.
  std::vector<std::string> Walk(TShiftState shift, int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
      Application().SendKey(VK_TAB, shift);
      seen.push_back(form->ActiveControl()->Name());
    }
    return seen;
  }

  TForm* form = nullptr;
  TPanel *p1 = nullptr, *p2 = nullptr;
  TEdit *e1 = nullptr, *eDisabled = nullptr, *e2 = nullptr, *e3 = nullptr, *eHidden = nullptr,
        *eNoStop = nullptr, *e5 = nullptr;
};

// Both walks wrap round. The forward one ends on e1 again, so the backward one starts there and
// its first step goes to e5, the last stop.
TEST_F(TabOrderTest, TabSkipsDisabledInvisibleAndChildrenOfDisabledContainers) {
  ASSERT_EQ(form->ActiveControl(), e1);
  EXPECT_EQ(Walk({}, 3), (std::vector<std::string>{"e2", "e5", "e1"}));
  EXPECT_EQ(Walk({ssShift}, 3), (std::vector<std::string>{"e5", "e2", "e1"}));
}

// Tab orders count within one parent, so e2 and e5 can both be set to 0. The walk still starts
// from e1, which is now the last stop in p1, and therefore goes on to e3 in p2.
TEST_F(TabOrderTest, TabOrderFollowsTheOrderSetNotTheCreationOrder) {
  e2->SetTabOrder(0);
  e5->SetTabOrder(0);
  p2->SetEnabled(true);
  // An order set before the parent applies once the parent is set.
  auto* e0 = new TEdit(form);
  e0->SetName("e0");
  e0->SetTabOrder(1);
  e0->SetParent(p2);
  EXPECT_EQ(e5->TabOrder(), 0);
  EXPECT_EQ(e0->TabOrder(), 1);
  // Top level: e5, p1, p2, ...; inside p1: e2, e1; inside p2: e3, e0.
  EXPECT_EQ(Walk({}, 5), (std::vector<std::string>{"e3", "e0", "e5", "e2", "e1"}));
}

TEST_F(TabOrderTest, AKeyDroppedByTheControlDoesNotMoveTheFocus) {
  // The key comes by reference, and setting it to 0 drops it before it is used to move the focus.
  e1->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == VK_TAB) key = 0;
  };
  Application().SendKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), e1);
}

}  // namespace
}  // namespace mac::test
