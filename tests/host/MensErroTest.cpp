/*
 * Checks the host's message helpers against a headless dialog service that records each call.
 * MensErro is tested with and without its abort, ShowMsg with a catalogue row and queued answers,
 * and the busy indicator by the on and off calls it leaves in the record.
 */
#include "host/MensErro.h"

#include <gtest/gtest.h>

#include "host/BusyIndicator.h"
#include "host/Messages.h"
#include "platform/core/Exceptions.h"
#include "tests/host/ScopedDialogs.h"

namespace mac {
namespace {

TEST(MensErroTest, ShowsTheTextAsAnErrorThenAbortsSilently) {
  ScopedDialogs dialogs;
  // Set only inside the handler, so it stays false both when nothing is thrown and when the
  // exception comes without exactly one message recorded.
  bool shownBeforeAbort = false;
  try {
    MensErro("Filial deve ser informada.", true);
  } catch (const EAbort&) {
    shownBeforeAbort = dialogs->Messages().size() == 1;
  }
  ASSERT_TRUE(shownBeforeAbort);
  const TDialogCall box = dialogs->Messages().front();
  EXPECT_EQ(box.Kind, TDialogCallKind::MessageBox);
  EXPECT_EQ(box.Text, "Filial deve ser informada.");
  EXPECT_EQ(box.Type, mtError);
  EXPECT_TRUE(box.Buttons.Contains(mbOK));
}

TEST(MensErroTest, WithoutAbortItOnlyShows) {
  ScopedDialogs dialogs;
  EXPECT_NO_THROW(MensErro("aviso", false));
  EXPECT_EQ(dialogs->Messages().size(), 1u);
}

TEST(ShowMsgTest, ShowsTheCatalogueTextAndReturnsTheAnswer) {
  ScopedDialogs dialogs;
  TMessages catalogue(nullptr);
  catalogue.Items().Assign({"Excl|Confirma exclusão ?"});
  // Two different answers show that the result comes from the dialog. Clear() drops the previous
  // pass's message, which keeps the expected count at one.
  for (TModalResult answer : {mrYes, mrNo}) {
    dialogs->Clear();
    dialogs->QueueAnswer(answer);
    EXPECT_EQ(catalogue.ShowMsg("excl", mtConfirmation, mbYesNo, 0), answer);
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(dialogs->Messages()[0].Text, "Confirma exclusão ?");
    EXPECT_EQ(dialogs->Messages()[0].Type, mtConfirmation);
    EXPECT_EQ(dialogs->Messages()[0].Buttons, mbYesNo);
  }
}

TEST(BusyIndicatorTest, EachShowIsPairedWithOneHide) {
  ScopedDialogs dialogs;
  ActiveShowAvi(nullptr, kBusyApply);
  EXPECT_TRUE(dialogs->BusyShown());
  DeactiveShowAvi();
  EXPECT_FALSE(dialogs->BusyShown());
  DeactiveShowAvi();  // nothing shown: nothing to hide
  const auto& calls = dialogs->Calls();
  // The second DeactiveShowAvi leaves no record, so three calls after the first assertion's setup
  // still amount to one BusyOn and one BusyOff.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Kind, TDialogCallKind::BusyOn);
  EXPECT_EQ(calls[0].BusyKind, 1);
  EXPECT_EQ(calls[1].Kind, TDialogCallKind::BusyOff);
}

}  // namespace
}  // namespace mac
