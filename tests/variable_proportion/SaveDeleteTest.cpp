// Deleting ranges with the delete button, failed saves and deletions restoring the list,
// and closing the dialog with a range typed and not confirmed.
#include <ostream>

#include "tests/variable_proportion/DialogFixture.h"

namespace mac::testing {
namespace {

using Strings = std::vector<std::string>;

const char* const kExcl = "Confirma exclusão ?";

class Deleting : public DialogTest, public ::testing::WithParamInterface<TModalResult> {};

// Only Yes deletes; the deletion of the current row is saved at once.
TEST_P(Deleting, AsksFirstAndDeletesOnlyOnYes) {
  const bool yes = GetParam() == mrYes;
  const Strings after = yes ? Strings{"51-100:110", "150-200:210"} : Strings{"0-50:60", "51-100:110", "150-200:210"};
  OpenDialog(kVariableRow, {[&] {
    fx.Answer(GetParam());
    fx.Click("sbtExcluir");
    EXPECT_EQ(fx.TakeTrace().Messages, Strings{kExcl});
    EXPECT_EQ(Shown(), after);
    EXPECT_TRUE(Excluir().Enabled());
  }});
  EXPECT_EQ(fx.Server().CallsOf("SetPropVarSg").size(), yes ? 1u : 0u);
  EXPECT_EQ(Stored("0000000101", "0000000003"), after);
}

INSTANTIATE_TEST_SUITE_P(Answers, Deleting, ::testing::Values(mrYes, mrNo),
                         [](const ::testing::TestParamInfo<TModalResult>& info) {
                           return info.param == mrYes ? std::string("Yes") : std::string("No");
                         });

class Saving : public DialogTest {};

TEST_F(Saving, DeletingTheLastRangeDisablesDelete) {
  MoveToService(2);
  OpenDialog(1, {[&] {
    EXPECT_TRUE(Excluir().Enabled());
    fx.Answer(mrYes);
    fx.Click("sbtExcluir");
    EXPECT_EQ(Shown(), Strings{});
    EXPECT_FALSE(Excluir().Enabled());
    EXPECT_FALSE(Confirma().Enabled());
  }});
  EXPECT_EQ(Stored("0000000201", "0000000006"), Strings{});
}

// A failed save drops the new range again; the delete button follows the restored list,
// also when the range was the list's only row.
TEST_F(Saving, FailedSaveOfANewRangeRemovesItAndReachesTheHost) {
  for (const bool emptyList : {false, true}) {
    SCOPED_TRACE(emptyList ? "into an empty list" : "beside stored ranges");
    if (emptyList) ClearRanges("0000000003");
    fx.Server().InjectFault("SetPropVarSg", TestServer::Fault::StatusError, "Gravação recusada", 1);
    const Strings before = emptyList ? Strings{} : Strings{"0-50:60", "51-100:110", "150-200:210"};
    OpenDialog(kVariableRow, {[&] {
      const DialogTrace trace = ConfirmRange("250", "260", "1");
      ExpectOneError(trace, "Gravação recusada");
      EXPECT_EQ(trace.Busy.back(), -1);
      EXPECT_EQ(Ranges().State(), dsBrowse);
      EXPECT_EQ(Ranges().ChangeCount(), 0);
      EXPECT_EQ(Shown(), before);
      EXPECT_FALSE(Confirma().Enabled());
      EXPECT_EQ(Excluir().Enabled(), !emptyList);
    }});
    EXPECT_EQ(Stored("0000000101", "0000000003"), before);
  }
}

TEST_F(Saving, FailedDeletionBringsTheRangeBack) {
  fx.Server().InjectFault("SetPropVarSg", TestServer::Fault::Drop);
  OpenDialog(kVariableRow, {[&] {
    fx.Answer(mrYes);
    fx.Click("sbtExcluir");
    EXPECT_EQ(fx.TakeTrace().Errors.size(), 1u);
    EXPECT_EQ(Shown(), (Strings{"0-50:60", "51-100:110", "150-200:210"}));
    EXPECT_EQ(Ranges().ChangeCount(), 0);
    EXPECT_TRUE(Excluir().Enabled());
  }});
  EXPECT_EQ(Stored("0000000101", "0000000003"), (Strings{"0-50:60", "51-100:110", "150-200:210"}));
}

struct CloseCase {
  const char* Name;
  bool Types;             // a range is typed before the close
  TModalResult Answer;    // to the question, when it is asked
  bool Asks;
  Strings Stored;
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.Name; }
};

class ClosingWithARangeTyped : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

// Closing with a range typed and not confirmed asks whether to save it: Yes saves it through
// the row's checks, No drops it. A row started and left blank is dropped without a question.
TEST_P(ClosingWithARangeTyped, AsksWhetherToSaveIt) {
  const CloseCase c = GetParam();
  OpenDialog(kVariableRow, {[&] {
    if (c.Types)
      TypeRange("250", "260", "7");
    else
      fx.Key(VK_INSERT);
    ASSERT_EQ(Ranges().State(), dsInsert);
    fx.TakeTrace();
    fx.Answer(c.Answer);
    fx.Click("sbtFechar");
  }});
  const DialogTrace trace = fx.TakeTrace();
  EXPECT_EQ(trace.Messages, c.Asks ? Strings{kTypedQuestion} : Strings{});
  EXPECT_EQ(Stored("0000000101", "0000000003"), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingWithARangeTyped,
    ::testing::Values(CloseCase{"YesSaves", true, mrYes, true, {"0-50:60", "51-100:110", "150-200:210", "250-260:7"}},
                      CloseCase{"NoDrops", true, mrNo, true, {"0-50:60", "51-100:110", "150-200:210"}},
                      CloseCase{"BlankRowDropped", false, mrYes, false, {"0-50:60", "51-100:110", "150-200:210"}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.Name; });

// When the range cannot be saved the dialog stays open with the row as typed.
TEST_F(Saving, RefusedRangeKeepsTheDialogOpenOnClose) {
  OpenDialog(kVariableRow, {[&] {
                         TypeRange("260", "250", "7");
                         fx.TakeTrace();
                         fx.Answer(mrYes);
                         fx.Click("sbtFechar");
                       },
                       [&] {
                         ASSERT_NE(Dialog(), nullptr);
                         EXPECT_TRUE(Dialog()->Visible());
                         EXPECT_EQ(fx.TakeTrace().Messages,
                                   (Strings{kTypedQuestion,
                                            "Quantidade de passageiros inicial deve ser menor que "
                                            "quantidade  de passageiros final."}));
                         EXPECT_EQ(Ranges().State(), dsInsert);
                         EXPECT_EQ(SelectedField(), "QTPAXFIN");
                         fx.Answer(mrNo);
                         fx.Click("sbtFechar");
                       }});
  EXPECT_EQ(Stored("0000000101", "0000000003"), (Strings{"0-50:60", "51-100:110", "150-200:210"}));
}

}  // namespace
}  // namespace mac::testing
