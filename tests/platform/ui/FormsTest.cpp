// Forms and the application: creation, the modal loop, closing and release, the exception
// handler, input refused behind a modal form.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Exceptions.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiFixture.h"

namespace mac::test {
namespace {

// A screen as the form files build them: components and handler bindings in the constructor,
// the creation handler run by the application afterwards.
class TfrmSample : public TForm {
public:
  // Giving the form as owner lets FindComponent find the edit and has the form free it; SetParent
  // is what places it on the form. OnCreate is merely bound here, so FormCreate finds the edit in
  // place when it runs.
  explicit TfrmSample(TComponent* owner) : TForm(owner) {
    SetName("frmSample");
    edtNome = new TEdit(this);
    edtNome->SetName("edtNome");
    edtNome->SetParent(this);
    OnCreate = [this](TObject*) { FormCreate(); };
  }
  // The order matters to the tests: the check is stored before the throw, and the text is set
  // after it, so an empty text shows that creation broke off.
  void FormCreate() {
    createdWithEdit = edtNome != nullptr && FindComponent("edtNome") == edtNome;
    if (failCreate) throw EServerError("Servidor de aplicação indisponível");
    edtNome->SetText("criado");
  }
  TEdit* edtNome = nullptr;
  bool createdWithEdit = false;
  // Static because CreateForm constructs the form and runs OnCreate in one call, leaving no moment
  // to set a flag on the object. It outlives a test, so SetUp resets it.
  static inline bool failCreate = false;
};

TfrmSample* g_sample = nullptr;

// The main form is shown and the dialog is created but not yet shown. Tests queue steps in the
// source and call Run; a modal loop started by one step takes the following steps from the same
// queue until it ends.
class FormsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    TfrmSample::failCreate = false;
    main = NewForm("frmMain");
    mainEdit = Add<TEdit>(main, main, "edtMain");
    opener = Add<TButton>(main, main, "btnOpen");
    main->Show();
    dialog = NewForm("frmDialog");
    dialogButton = Add<TButton>(dialog, dialog, "btnOk");
    dialogButton->SetModalResult(mrOk);
    // The flag lets a test learn of the destruction without touching a dialog that may be gone.
    dialog->OnDestroy = [this](TObject*) { dialogDestroyed = true; };
    Application().SetEventSource(&source);
  }

  // The opener's click shows the dialog modally and notes what follows it.
  void OpenDialogOnClick() {
    opener->OnClick = [this](TObject*) {
      log.push_back("opened");
      TModalResult r = dialog->ShowModal();
      // The result is logged as a number, 1 for mrOk and 2 for mrCancel, along with whether the
      // dialog still existed when ShowModal returned.
      log.push_back("after modal " + std::to_string(r) + (dialogDestroyed ? " destroyed" : " alive"));
    };
  }

  TForm* main = nullptr;
  TEdit* mainEdit = nullptr;
  TButton* opener = nullptr;
  TForm* dialog = nullptr;
  TButton* dialogButton = nullptr;
  bool dialogDestroyed = false;
  ScriptedSource source;
  std::vector<std::string> log;
};

// The text "criado" proves that FormCreate ran to its end, and the owner check that the
// application owns the form.
TEST_F(FormsTest, CreateFormStoresTheReferenceAndRunsOnCreateOnceTheComponentsExist) {
  Application().CreateForm(g_sample);
  ASSERT_NE(g_sample, nullptr);
  EXPECT_TRUE(g_sample->createdWithEdit);
  EXPECT_EQ(g_sample->edtNome->Text(), "criado");
  EXPECT_EQ(g_sample->Owner(), &Application());
  EXPECT_TRUE(dialogs.Calls().empty());
}

// The exception leaves FormCreate before SetText, hence the empty text. It is reported and goes no
// further: the reference is stored all the same, and the form can be shown and focuses its edit.
TEST_F(FormsTest, AFailingOnCreateIsReportedAndTheFormStillExists) {
  TfrmSample::failCreate = true;
  Application().CreateForm(g_sample);
  ASSERT_NE(g_sample, nullptr);
  EXPECT_EQ(g_sample->edtNome->Text(), "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Servidor de aplicação indisponível"});
  g_sample->Show();
  EXPECT_EQ(g_sample->ActiveControl(), g_sample->edtNome);
}

TEST_F(FormsTest, ShowModalReturnsOnlyAfterTheCloseAndTheCodeAfterItRunsThen) {
  OpenDialogOnClick();
  // The first step does not return until the dialog is closed, so the second and third run inside
  // its modal loop and the fourth after it. Close without a result gives mrCancel, logged as 2.
  source.steps = {
      [&] { Application().ClickControl(opener); },
      [&] { log.push_back(Application().ActiveForm() == dialog ? "dialog active" : "dialog not active"); },
      [&] { Application().RunEvent([&] { log.push_back("closing"); dialog->Close(); }); },
      [&] { log.push_back(Application().ActiveForm() == main ? "main active" : "main not active"); },
  };
  Application().Run();
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "dialog active", "closing", "after modal 2 alive",
                                           "main active"}));
  EXPECT_FALSE(dialog->Visible());
}

// The button has no OnClick; its modal result of mrOk is enough to close the dialog and becomes
// what ShowModal returns.
TEST_F(FormsTest, AButtonWithAModalResultEndsTheModalLoopWithIt) {
  OpenDialogOnClick();
  source.steps = {[&] { Application().ClickControl(opener); },
                  [&] { Application().ClickControl(dialogButton); }};
  Application().Run();
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "after modal 1 alive"}));
}

// One way of turning down the first close, with the full log and the messages expected after the
// second.
struct RefusedClose {
  const char* Name;
  bool ByButton;  // the dialog's button closes it (mrOk), else its Close (mrCancel)
  bool Raises;    // the first close query raises, else the first close answers caNone
  std::vector<std::string> Log;
  std::vector<std::string> Messages;
};

// Derives from the fixture too, so the parameterized test can use its forms, log and source.
class FormsRefusedClose : public FormsTest, public ::testing::WithParamInterface<RefusedClose> {};

// A close the form's own handlers turn down keeps the modal form open; the next close ends the
// modal loop with its result.
TEST_P(FormsRefusedClose, KeepsTheModalFormOpenUntilTheNextClose) {
  const RefusedClose& c = GetParam();
  // Counts the calls of whichever handler is set. The first call refuses and the second lets the
  // close through, so a final count of 2 shows that both closes got as far as the handler.
  int closeRequests = 0;
  if (c.Raises) {
    dialog->OnCloseQuery = [&](TObject*, bool&) {
      if (++closeRequests == 1) throw EDatabaseError("Quantidade deve ser informada.");
    };
  } else {
    dialog->OnClose = [&](TObject*, TCloseAction& action) {
      if (++closeRequests == 1) action = caNone;
    };
  }
  OpenDialogOnClick();
  // Used for two steps, one refused and one accepted. It captures locals by reference, which holds
  // because Run finishes within this test.
  const std::function<void()> close = [&] {
    if (c.ByButton)
      Application().ClickControl(dialogButton);
    else
      Application().RunEvent([&] { dialog->Close(); });
  };
  source.steps = {
      [&] { Application().ClickControl(opener); },
      close,
      [&] { log.push_back(dialog->Visible() ? "still open" : "closed"); },
      close,
  };
  Application().Run();
  EXPECT_EQ(log, c.Log);
  EXPECT_EQ(closeRequests, 2);
  EXPECT_EQ(MessageTexts(), c.Messages);
}

// The last argument names the tests after Name, and GoogleTest accepts just letters, digits and
// underscores there, so a name must have no spaces.
INSTANTIATE_TEST_SUITE_P(
    ByHandler, FormsRefusedClose,
    ::testing::Values(
        RefusedClose{"CaNoneOnClose", false, false, {"opened", "still open", "after modal 2 alive"}, {}},
        RefusedClose{"ARaisingCloseQueryIsReported", true, true, {"opened", "still open", "after modal 1 alive"},
                     {"Quantidade deve ser informada."}}),
    [](const ::testing::TestParamInfo<RefusedClose>& info) { return std::string(info.param.Name); });

// The release waits for the opener's click, not just for the modal loop: the code after ShowModal
// still sees the dialog alive, and the next step finds it destroyed.
TEST_F(FormsTest, AModalFormClosedWithCaFreeIsDestroyedOnceTheEventThatOpenedItIsOver) {
  dialog->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  OpenDialogOnClick();
  source.steps = {
      [&] { Application().ClickControl(opener); },
      [&] { Application().RunEvent([&] { dialog->Close(); }); },
      [&] { log.push_back(dialogDestroyed ? "destroyed before next step" : "not destroyed"); },
  };
  Application().Run();
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "after modal 2 alive", "destroyed before next step"}));
  // Compares pointer values without following them, so it is valid after the dialog has been
  // freed.
  EXPECT_EQ(std::count(Application().Forms().begin(), Application().Forms().end(), dialog), 0);
}

// The same delay without a modal loop: Close hides the form at once, but the object lasts until
// the event is over, so a handler may still use its form after closing it.
TEST_F(FormsTest, AFormClosedWithCaFreeIsDestroyedAfterTheCurrentEvent) {
  dialog->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  dialog->Show();
  bool aliveInsideEvent = false;
  Application().RunEvent([&] {
    dialog->Close();
    aliveInsideEvent = !dialogDestroyed && !dialog->Visible();
  });
  EXPECT_TRUE(aliveInsideEvent);
  EXPECT_TRUE(dialogDestroyed);
  EXPECT_EQ(Application().ActiveForm(), main);
}

// The click is the last step, so the modal loop has nothing left to wait for. It ends with
// mrCancel even though OnClose runs and answers caNone; otherwise the run could not finish.
TEST_F(FormsTest, AnExhaustedEventSourceClosesTheModalFormWithCancel) {
  bool onCloseRan = false;
  dialog->OnClose = [&](TObject*, TCloseAction& action) {
    onCloseRan = true;
    action = caNone;
  };
  OpenDialogOnClick();
  source.steps = {[&] { Application().ClickControl(opener); }};
  Application().Run();
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "after modal 2 alive"}));
  EXPECT_TRUE(onCloseRan);
}

TEST_F(FormsTest, InputToAFormBehindAModalFormIsRefused) {
  OpenDialogOnClick();
  // Both start as true so that the test fails if the second step does not run.
  bool focused = true, clicked = true;
  source.steps = {
      [&] { Application().ClickControl(opener); },
      [&] {
        focused = Application().UserFocus(mainEdit);
        clicked = Application().ClickControl(opener);
      },
  };
  Application().Run();
  EXPECT_FALSE(focused);
  EXPECT_FALSE(clicked);
  EXPECT_EQ(std::count(log.begin(), log.end(), "opened"), 1);
}

// The entry sequence every user act on a control shares: refused where the user cannot
// reach the control, the act only once the focus has landed there.
TEST_F(FormsTest, AUserActRunsOnlyWhereTheFocusLanded) {
  auto* other = Add<TEdit>(main, main, "edtOutro");
  int acts = 0;
  const auto act = [&] {
    ++acts;
    return true;
  };
  EXPECT_TRUE(Application().UserInputAt(mainEdit, act));
  EXPECT_EQ(main->ActiveControl(), mainEdit);
  // The act's result is passed on, but the focus has already moved by then and stays on the new
  // control.
  EXPECT_FALSE(Application().UserInputAt(other, [] { return false; }));  // the act's own refusal
  EXPECT_EQ(main->ActiveControl(), other);

  // The edit is entered and at once loses the focus to the other one, so the act is skipped: being
  // entered is not enough.
  mainEdit->OnEnter = [&](TObject*) { other->SetFocus(); };  // entering sends the focus on
  EXPECT_FALSE(Application().UserInputAt(mainEdit, act));
  EXPECT_EQ(main->ActiveControl(), other);
  EXPECT_FALSE(Application().UserInputAt(dialogButton, act));  // its form is not shown
  // Cleared so that the next refusal comes from the disabled edit and not from this handler.
  mainEdit->OnEnter = nullptr;
  mainEdit->SetEnabled(false);
  EXPECT_FALSE(Application().UserInputAt(mainEdit, act));
  // Just the first call ran this act; the three later ones were refused for a redirected focus, a
  // form not shown and a disabled edit.
  EXPECT_EQ(acts, 1);
}

// SetUp has already shown the main form.
TEST_F(FormsTest, ShowModalOnAVisibleFormIsAnInvalidOperation) {
  EXPECT_THROW(main->ShowModal(), EInvalidOperation);
}

// Closing the main form sets Terminated, and Run stops with a step still in the queue.
TEST_F(FormsTest, ClosingTheMainFormEndsTheEventLoop) {
  Application().SetMainForm(main);
  source.steps = {[&] { Application().RunEvent([&] { main->Close(); }); },
                  [&] { log.push_back("ran after the main form closed"); }};
  Application().Run();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Application().Terminated());
}

// The function is run as one event; an empty list means that no message may appear.
struct ReportCase {
  const char* name;
  std::function<void()> raise;
  std::vector<std::string> reported;
};

// RunEvent returns false for all three rows, including the silent abort, which differs just in
// showing no message. Exceptions from the standard library are reported with their what() text
// like the platform's own.
TEST_F(FormsTest, TheTopLevelHandlerIgnoresTheSilentAbortAndReportsTheRest) {
  const ReportCase cases[] = {
      {"silent abort", [] { Abort(); }, {}},
      {"platform exception", [] { throw EDatabaseError("Registro alterado ou excluído por outro usuário."); },
       {"Registro alterado ou excluído por outro usuário."}},
      {"standard exception", [] { throw std::out_of_range("index 7"); }, {"index 7"}},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.Clear();
    EXPECT_FALSE(Application().RunEvent(c.raise));
    EXPECT_EQ(MessageTexts(), c.reported);
  }
  std::string seen;
  // With OnException set, the handler gets the exception in place of the dialog.
  Application().OnException = [&](TObject*, const std::exception& e) { seen = e.what(); };
  dialogs.Clear();
  Application().RunEvent([] { throw EServerError("falhou"); });
  EXPECT_EQ(seen, "falhou");
  EXPECT_TRUE(dialogs.Calls().empty());
}

// Main is already visible, so its second Show does nothing but bring it in front of the dialog.
// The typed text then goes to its active edit.
TEST_F(FormsTest, ShowBringsAnOpenFormForwardAndInputGoesToTheFrontForm) {
  dialog->Show();
  EXPECT_EQ(Application().ActiveForm(), dialog);
  main->Show();
  EXPECT_EQ(Application().ActiveForm(), main);
  EXPECT_EQ(Screen().Forms().front(), main);
  Application().SendText("x");
  EXPECT_EQ(mainEdit->Text(), "x");
}

}  // namespace
}  // namespace mac::test
