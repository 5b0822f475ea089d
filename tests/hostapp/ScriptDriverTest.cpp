/*
 * Runs short text scripts against a test form on the headless application and compares the
 * transcript, line for line, with the expected one. Run parses the script, makes the driver the
 * application's event source and enters the application's loop; the driver then carries out the
 * steps, echoing each after "> " and writing below it what came of it. A modal form runs a loop of
 * its own that draws on the same driver, so a script goes on while the click that opened the
 * dialog is still waiting. The failure count and the finished flag are read once the loop has
 * ended.
 */
#include "hostapp/script/ScriptDriver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "DriverTestForms.h"
#include "hostapp/script/ScriptParser.h"

namespace mac::hostapp::script {
namespace {

using testing::TTestForm;

// What one run leaves behind, held by value so that a test can look at it after the driver, its
// stream and the dialog service are gone.
struct ScriptRun {
  std::string Transcript;
  // Counts the lines marked "expect FAILED" and "step FAILED". A "refused:" line is not among
  // them: it records that the form did not let the user do something, which a script may want to
  // show.
  int Failures = 0;
  bool Finished = false;  // every step ran
};

// Runs a script on the headless application; "open" creates and shows the test form.
class ScriptDriverTest : public ::testing::Test {
protected:
  // The forms outlive Run, so a test can still read form_ after the script has ended. They are
  // freed here, before the next test starts on the same application object.
  void TearDown() override { Application().FreeForms(); }

  // The order of the calls matters. The dialog service has to be in place before a step can raise
  // a message, and the driver has to be the event source before Run enters the loop, because the
  // steps come from there. The script is parsed before the loop starts, so a text that does not
  // parse runs no step.
  ScriptRun Run(const std::string& script) {
    THeadlessDialogs dialogs;
    SetDialogService(&dialogs);
    std::ostringstream out;
    // This callback is the work behind the "open" step. It runs in the middle of the script and
    // not up front, so form_ stays null in a script that has no such step.
    ScriptDriver driver(ParseScript(script), dialogs, out, [this] {
      Application().CreateForm(form_);
      form_->Show();
    });
    Application().SetEventSource(&driver);
    // Returns when the steps are used up or when the main form is closed, whichever comes first.
    // If the script ends inside a dialog, the dialog is cancelled on the way out, since its loop
    // would otherwise keep this call from returning.
    Application().Run();
    // Adds one failure when steps are left over. It has to come before the transcript and the
    // count are read below, or a script cut short would look as if it had passed.
    driver.ReportStepsNotRun();
    // The driver and the dialogs are locals of this method. Both registrations are taken back
    // before they are destroyed, so that the application holds no pointer to either when the forms
    // are freed in TearDown.
    Application().SetEventSource(nullptr);
    SetDialogService(nullptr);
    return {out.str(), driver.Failures(), driver.Finished()};
  }

  // Filled by the "open" step and owned by the application, so it must not be deleted here. It is
  // valid until TearDown.
  TTestForm* form_ = nullptr;
};

// A script together with the exact transcript and failure count it must produce. The count is
// given apart from the text, so a refusal that began to count as a failure would be noticed even
// with an unchanged transcript.
struct TranscriptCase {
  // Becomes the test's name as it stands, so it may hold just letters, digits and underscores and
  // must differ from the other labels.
  const char* Label;
  // One step per line. Text after # is a comment: the driver does not echo it, so it has no
  // counterpart in the transcript.
  const char* Script;
  // Names are echoed as the script wrote them and not as the form spells them: "expect text EDTB"
  // stays in capitals although it finds edtB. Output that a step causes, such as a message, stands
  // between its echo and the next one, which pins the moment it appeared.
  const char* Transcript;
  // Clicking the disabled btnOff gives "refused:" and leaves this at 0, whereas clicking a name
  // that does not exist gives "step FAILED" and counts. The last row reaches 19 with 17 failed
  // expectations and 2 failed steps.
  int Failures;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test beside the one ScriptDriverTest already has. The leading colons are needed
// because plain "testing" finds mac::hostapp::testing from inside this namespace.
class ScriptTranscripts : public ScriptDriverTest, public ::testing::WithParamInterface<TranscriptCase> {};

// In the rows with btnModal the click has not returned while the following steps run. Names then
// resolve in the dialog first, so "expect text edtA" sees the dialog's "x"; once btnOk has closed
// it, the same step finds "main" in the test form's edit. Buttons of the form behind are refused
// meanwhile.
TEST_P(ScriptTranscripts, MatchTheScreensBehaviour) {
  const TranscriptCase& c = GetParam();
  const ScriptRun run = Run(c.Script);
  EXPECT_EQ(run.Transcript, c.Transcript);
  EXPECT_EQ(run.Failures, c.Failures);
  // A failed step does not stop the script, so this holds for the row with 19 failures too. It
  // turns false when steps remain, for example after the main form was closed early.
  EXPECT_TRUE(run.Finished);
}

// Several rows depend on what the driver keeps between steps. An answer serves one question: after
// "answer No" the first click writes "não", and the second gets the first button and "sim". A
// cancelled lookup leaves the "0002" picked before it. Message checks look back to the last
// message check and not to the last step, so "expect nomessage" passes right after a matched
// "expect message", yet lists both "Confirma?" and "Falhou" when two clicks came before it. In
// "key Space Tab" the Space opens the dialog and the Tab already moves inside it.
INSTANTIATE_TEST_SUITE_P(
    Driver, ScriptTranscripts,
    ::testing::Values(TranscriptCase{"DialogCallsAndAnswers",
                                     "open\n"
                                     "answer No\n"
                                     "click btnAsk\n"
                                     "expect text edtB \"não\"\n"
                                     "click btnAsk   # no answer queued: the first button answers\n"
                                     "expect text edtB \"sim\"\n"
                                     "click btnRaise\n"
                                     "click btnBusy\n"
                                     "lookup 2\n"
                                     "click btnLookup\n"
                                     "expect text edtB \"0002\"\n"
                                     "lookup cancel\n"
                                     "click btnLookup\n"
                                     "expect text EDTB \"0002\"   # names match without regard to case\n",
                                     "> open\n"
                                     "> answer No\n"
                                     "> click btnAsk\n"
                                     "message confirmation \"Confirma?\"\n"
                                     "> expect text edtB \"não\"\n"
                                     "expect ok\n"
                                     "> click btnAsk\n"
                                     "message confirmation \"Confirma?\"\n"
                                     "> expect text edtB \"sim\"\n"
                                     "expect ok\n"
                                     "> click btnRaise\n"
                                     "error \"Falhou\"\n"
                                     "> click btnBusy\n"
                                     "busy 0\n"
                                     "busy off\n"
                                     "> lookup 2\n"
                                     "> click btnLookup\n"
                                     "lookup \"Filiais\" 3\n"
                                     "> expect text edtB \"0002\"\n"
                                     "expect ok\n"
                                     "> lookup cancel\n"
                                     "> click btnLookup\n"
                                     "lookup \"Filiais\" 3\n"
                                     "> expect text EDTB \"0002\"\n"
                                     "expect ok\n",
                                     0},
                      TranscriptCase{"FocusKeysAndMessagesSinceTheLastCheck",
                                     "open\n"
                                     "expect focus edtA\n"
                                     "type \"bad\"\n"
                                     "key Tab\n"
                                     "expect focus edtA\n"
                                     "expect message \"Valor inválido\"\n"
                                     "expect nomessage\n"
                                     "key End Backspace Backspace Backspace\n"
                                     "type \"ok\"\n"
                                     "key Tab\n"
                                     "expect focus edtB\n"
                                     "expect text edtA \"ok\"\n"
                                     "expect nomessage\n"
                                     "key Shift+Tab\n"
                                     "expect focus edtA\n"
                                     "focus cbbTipo\n"
                                     "expect focus cbbTipo\n",
                                     "> open\n"
                                     "> expect focus edtA\n"
                                     "expect ok\n"
                                     "> type \"bad\"\n"
                                     "> key Tab\n"
                                     "message error \"Valor inválido\"\n"
                                     "> expect focus edtA\n"
                                     "expect ok\n"
                                     "> expect message \"Valor inválido\"\n"
                                     "expect ok\n"
                                     "> expect nomessage\n"
                                     "expect ok\n"
                                     "> key End Backspace Backspace Backspace\n"
                                     "> type \"ok\"\n"
                                     "> key Tab\n"
                                     "> expect focus edtB\n"
                                     "expect ok\n"
                                     "> expect text edtA \"ok\"\n"
                                     "expect ok\n"
                                     "> expect nomessage\n"
                                     "expect ok\n"
                                     "> key Shift+Tab\n"
                                     "> expect focus edtA\n"
                                     "expect ok\n"
                                     "> focus cbbTipo\n"
                                     "> expect focus cbbTipo\n"
                                     "expect ok\n",
                                     0},
                      TranscriptCase{"StepsAfterAModalFormRunInItsLoop",
                                     "open\n"
                                     "type \"main\"\n"
                                     "click btnModal\n"
                                     "expect focus edtA\n"
                                     "type \"x\"\n"
                                     "expect text edtA \"x\"   # the dialog's own edtA comes first\n"
                                     "expect text frmTeste \"\"\n"
                                     "click btnAsk\n"
                                     "click btnOk\n"
                                     "expect text edtB \"fechado 1\"\n"
                                     "expect text edtA \"main\"\n"
                                     "expect nomessage\n",
                                     "> open\n"
                                     "> type \"main\"\n"
                                     "> click btnModal\n"
                                     "> expect focus edtA\n"
                                     "expect ok\n"
                                     "> type \"x\"\n"
                                     "> expect text edtA \"x\"\n"
                                     "expect ok\n"
                                     "> expect text frmTeste \"\"\n"
                                     "expect ok\n"
                                     "> click btnAsk\n"
                                     "refused: btnAsk is hidden, disabled or behind a modal form\n"
                                     "> click btnOk\n"
                                     "> expect text edtB \"fechado 1\"\n"
                                     "expect ok\n"
                                     "> expect text edtA \"main\"\n"
                                     "expect ok\n"
                                     "> expect nomessage\n"
                                     "expect ok\n",
                                     0},
                      TranscriptCase{"KeysAfterOneThatOpensAModalFormReachIt",
                                     "open\n"
                                     "focus btnModal\n"
                                     "key Space Tab\n"
                                     "expect focus btnOk\n"
                                     "close\n"
                                     "expect text edtB \"fechado 2\"\n"
                                     "expect focus btnModal\n",
                                     "> open\n"
                                     "> focus btnModal\n"
                                     "> key Space Tab\n"
                                     "> expect focus btnOk\n"
                                     "expect ok\n"
                                     "> close\n"
                                     "> expect text edtB \"fechado 2\"\n"
                                     "expect ok\n"
                                     "> expect focus btnModal\n"
                                     "expect ok\n",
                                     0},
                      TranscriptCase{"GridNavigatorAndDataSet",
                                     "open\n"
                                     "expect rows cdsItens 3\n"
                                     "expect state cdsItens browse\n"
                                     "expect enabled dbnItens.Prior false\n"
                                     "click dbnItens.Next\n"
                                     "expect field cdsItens CODE \"B\"\n"
                                     "expect enabled dbnItens.Prior true\n"
                                     "cell dbgItens CODE 3\n"
                                     "expect focus dbgItens\n"
                                     "expect field cdsItens CODE \"C\"\n"
                                     "expect items dbgItens.CODE \"A\" \"B\" \"C\" \"D\"\n"
                                     "expect items dbgItens \"A\" \"B\" \"C\" \"D\"\n"
                                     "expect button dbgItens.QTY ellipsis\n"
                                     "expect button dbgItens.CODE none\n"
                                     "choose dbgItens \"D\"\n"
                                     "expect state cdsItens edit\n"
                                     "expect field cdsItens CODE \"D\"\n"
                                     "click dbnItens.Post\n"
                                     "expect state cdsItens browse\n"
                                     "expect drawn dbgItens 1 CODE \"A\" left\n"
                                     "expect drawn dbgItens 1 QTY \"1,5\" right\n"
                                     "expect drawn dbgItens 2 QTY \"\" none\n"
                                     "cell dbgItens QTY 1\n"
                                     "click dbgItens.ellipsis\n"
                                     "expect message \"QTY 1,5\"\n"
                                     "cell dbgItens CODE\n"
                                     "click dbgItens.ellipsis\n",
                                     "> open\n"
                                     "> expect rows cdsItens 3\n"
                                     "expect ok\n"
                                     "> expect state cdsItens browse\n"
                                     "expect ok\n"
                                     "> expect enabled dbnItens.Prior false\n"
                                     "expect ok\n"
                                     "> click dbnItens.Next\n"
                                     "> expect field cdsItens CODE \"B\"\n"
                                     "expect ok\n"
                                     "> expect enabled dbnItens.Prior true\n"
                                     "expect ok\n"
                                     "> cell dbgItens CODE 3\n"
                                     "> expect focus dbgItens\n"
                                     "expect ok\n"
                                     "> expect field cdsItens CODE \"C\"\n"
                                     "expect ok\n"
                                     "> expect items dbgItens.CODE \"A\" \"B\" \"C\" \"D\"\n"
                                     "expect ok\n"
                                     "> expect items dbgItens \"A\" \"B\" \"C\" \"D\"\n"
                                     "expect ok\n"
                                     "> expect button dbgItens.QTY ellipsis\n"
                                     "expect ok\n"
                                     "> expect button dbgItens.CODE none\n"
                                     "expect ok\n"
                                     "> choose dbgItens \"D\"\n"
                                     "> expect state cdsItens edit\n"
                                     "expect ok\n"
                                     "> expect field cdsItens CODE \"D\"\n"
                                     "expect ok\n"
                                     "> click dbnItens.Post\n"
                                     "> expect state cdsItens browse\n"
                                     "expect ok\n"
                                     "> expect drawn dbgItens 1 CODE \"A\" left\n"
                                     "expect ok\n"
                                     "> expect drawn dbgItens 1 QTY \"1,5\" right\n"
                                     "expect ok\n"
                                     "> expect drawn dbgItens 2 QTY \"\" none\n"
                                     "expect ok\n"
                                     "> cell dbgItens QTY 1\n"
                                     "> click dbgItens.ellipsis\n"
                                     "message custom \"QTY 1,5\"\n"
                                     "> expect message \"QTY 1,5\"\n"
                                     "expect ok\n"
                                     "> cell dbgItens CODE\n"
                                     "> click dbgItens.ellipsis\n"
                                     "refused: the current cell of dbgItens has no ellipsis button\n",
                                     0},
                      TranscriptCase{"PagesComboMenuAndClose",
                                     "open\n"
                                     "expect page tshUm\n"
                                     "tab tshDois\n"
                                     "expect page tshDois\n"
                                     "choose cbbTipo \"Variável\"\n"
                                     "expect text cbbTipo \"Variável\"\n"
                                     "choose cbbTipo \"Outro\"\n"
                                     "expect items cbbTipo \"Fixo\" \"Variável\"\n"
                                     "expect checked mniMarca true\n"
                                     "click mniMarca\n"
                                     "expect checked mniMarca false\n"
                                     "expect enabled btnOff false\n"
                                     "click btnOff\n",
                                     "> open\n"
                                     "> expect page tshUm\n"
                                     "expect ok\n"
                                     "> tab tshDois\n"
                                     "> expect page tshDois\n"
                                     "expect ok\n"
                                     "> choose cbbTipo \"Variável\"\n"
                                     "> expect text cbbTipo \"Variável\"\n"
                                     "expect ok\n"
                                     "> choose cbbTipo \"Outro\"\n"
                                     "refused: cbbTipo offers no item \"Outro\"\n"
                                     "> expect items cbbTipo \"Fixo\" \"Variável\"\n"
                                     "expect ok\n"
                                     "> expect checked mniMarca true\n"
                                     "expect ok\n"
                                     "> click mniMarca\n"
                                     "> expect checked mniMarca false\n"
                                     "expect ok\n"
                                     "> expect enabled btnOff false\n"
                                     "expect ok\n"
                                     "> click btnOff\n"
                                     "refused: btnOff is hidden, disabled or behind a modal form\n",
                                     0},
                      TranscriptCase{"FailuresSayWhatWasFound",
                                     "open\n"
                                     "expect text edtA \"zzz\"\n"
                                     "expect focus edtB\n"
                                     "expect enabled btnOff true\n"
                                     "expect checked mniMarca false\n"
                                     "expect page tshDois\n"
                                     "expect items cbbTipo \"Fixo\"\n"
                                     "expect state cdsItens edit\n"
                                     "expect rows cdsItens 2\n"
                                     "expect field cdsItens QTY \"1\"\n"
                                     "expect field cdsItens NADA \"1\"\n"
                                     "expect drawn dbgItens 1 QTY \"1,5\" left\n"
                                     "expect drawn dbgItens 9 QTY \"1,5\" right\n"
                                     "expect button dbgItens.CODE ellipsis\n"
                                     "expect message \"x\"\n"
                                     "click btnAsk\n"
                                     "click btnRaise\n"
                                     "expect nomessage\n"
                                     "expect text nada \"x\"\n"
                                     "expect state edtA browse\n"
                                     "click nada\n"
                                     "tab edtA\n",
                                     "> open\n"
                                     "> expect text edtA \"zzz\"\n"
                                     "expect FAILED: text \"\"\n"
                                     "> expect focus edtB\n"
                                     "expect FAILED: focus edtA\n"
                                     "> expect enabled btnOff true\n"
                                     "expect FAILED: enabled false\n"
                                     "> expect checked mniMarca false\n"
                                     "expect FAILED: checked true\n"
                                     "> expect page tshDois\n"
                                     "expect FAILED: page tshUm\n"
                                     "> expect items cbbTipo \"Fixo\"\n"
                                     "expect FAILED: items \"Fixo\" \"Variável\"\n"
                                     "> expect state cdsItens edit\n"
                                     "expect FAILED: state browse\n"
                                     "> expect rows cdsItens 2\n"
                                     "expect FAILED: rows 3\n"
                                     "> expect field cdsItens QTY \"1\"\n"
                                     "expect FAILED: field \"1,5\"\n"
                                     "> expect field cdsItens NADA \"1\"\n"
                                     "expect FAILED: cdsItens has no field NADA\n"
                                     "> expect drawn dbgItens 1 QTY \"1,5\" left\n"
                                     "expect FAILED: drawn \"1,5\" right\n"
                                     "> expect drawn dbgItens 9 QTY \"1,5\" right\n"
                                     "expect FAILED: row 9 QTY not shown\n"
                                     "> expect button dbgItens.CODE ellipsis\n"
                                     "expect FAILED: button none\n"
                                     "> expect message \"x\"\n"
                                     "expect FAILED: no message\n"
                                     "> click btnAsk\n"
                                     "message confirmation \"Confirma?\"\n"
                                     "> click btnRaise\n"
                                     "error \"Falhou\"\n"
                                     "> expect nomessage\n"
                                     "expect FAILED: messages \"Confirma?\" \"Falhou\"\n"
                                     "> expect text nada \"x\"\n"
                                     "expect FAILED: nothing named nada\n"
                                     "> expect state edtA browse\n"
                                     "expect FAILED: edtA is no data set\n"
                                     "> click nada\n"
                                     "step FAILED: nothing named nada\n"
                                     "> tab edtA\n"
                                     "step FAILED: edtA is no page\n",
                                     19}),
    [](const auto& info) { return std::string(info.param.Label); });

// The current row carries ">" and is counted from 1, so one Next from the first row gives "current
// 2" and the mark at B. Values are written with the locale's decimal comma. The listing shows the
// data set and not the grid: B's quantity appears as 2, although the grid paints that cell blank.
// A control such as edtB takes a single line with its text and state.
TEST_F(ScriptDriverTest, ShowDescribesADataSetRowByRow) {
  const ScriptRun run = Run("open\nclick dbnItens.Next\nshow cdsItens\nshow edtB\n");
  EXPECT_EQ(run.Transcript,
            "> open\n"
            "> click dbnItens.Next\n"
            "> show cdsItens\n"
            "  cdsItens: state browse rows 3 current 2\n"
            "   | CODE | QTY |\n"
            "   | A | 1,5 |\n"
            "  >| B | 2 |\n"
            "   | C | 10 |\n"
            "> show edtB\n"
            "  edtB: text \"\" enabled showing\n");
}

// The script runs out while the click on btnModal is still waiting for its dialog. The driver has
// to cancel the dialog then, or the modal loop would wait for steps that don't exist and the run
// would hang.
TEST_F(ScriptDriverTest, AScriptEndingInsideAModalLoopClosesTheDialog) {
  const ScriptRun run = Run("open\nclick btnModal\ntype \"x\"\n");
  // Ending inside a dialog is no failure, because no step was left out.
  EXPECT_EQ(run.Failures, 0);
  // Stops the test here if the form was not created, since the next line reads through the
  // pointer.
  ASSERT_NE(form_, nullptr);
  // The button writes "fechado 1" when btnOk closed the dialog and "fechado 2" when it was
  // cancelled, so this text tells the two endings apart. It also shows that the waiting click went
  // on to its end after the dialog was gone.
  EXPECT_EQ(form_->edtB->Text(), "fechado 2");  // the dialog was cancelled
  // The test form is active again, so the modal state has been unwound and not just hidden.
  EXPECT_EQ(Application().ActiveForm(), form_);
}

// The steps after it are never checked, so the run fails rather than passing unchecked.
TEST_F(ScriptDriverTest, ClosingTheMainFormEndsTheRunAndFailsItWhenStepsRemain) {
  const ScriptRun run = Run("open\nclose\nexpect text edtA \"never checked\"\nexpect nomessage\n");
  EXPECT_EQ(run.Transcript, "> open\n> close\nexpect FAILED: script ended at line 2 with 2 steps not run\n");
  // One failure for the whole remainder, however many steps it holds.
  EXPECT_EQ(run.Failures, 1);
  EXPECT_FALSE(run.Finished);
  // Closing hides the main form and does not free it, so the pointer can still be read here.
  EXPECT_FALSE(form_->Visible());
}

// The first "close" meets the dialog and cancels it, which leaves "fechado 2" in edtB; the second
// finds no modal form and closes the main form. That ends the run as well, but as it is the last
// step nothing remains, so Finished is true here and no failure is added, unlike in the test
// above.
TEST_F(ScriptDriverTest, CloseClosesTheModalFormFirst) {
  const ScriptRun run = Run("open\nclick btnModal\nclose\nexpect text edtB \"fechado 2\"\nclose\n");
  // The transcript is printed on a mismatch, because the count alone does not tell which step
  // failed.
  EXPECT_EQ(run.Failures, 0) << run.Transcript;
  EXPECT_TRUE(run.Finished);
}

// Transcripts are compared line by line, so a text with a line break must not spread over two
// lines. The CR LF in the sample comes out as one backslash and n, and inner quotes and
// backslashes get a backslash in front, which keeps the end of the quoted text unmistakable.
TEST(Transcript, QuotesKeepEveryLineOneLine) {
  EXPECT_EQ(Quote("a \"b\" \\ c\r\nd"), "\"a \\\"b\\\" \\\\ c\\nd\"");
}

}  // namespace
}  // namespace mac::hostapp::script
