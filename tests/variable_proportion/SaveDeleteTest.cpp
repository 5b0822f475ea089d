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
  const Strings after = yes ? Strings{"51-100:3"} : Strings{"1-50:2", "51-100:3"};
  OpenDialog(kRowSG3, {[&] {
    fx.Answer(GetParam());
    fx.Click("sbtExcluir");
    EXPECT_EQ(fx.TakeTrace().Messages, Strings{kExcl});
    EXPECT_EQ(Shown(), after);
    EXPECT_TRUE(Excluir().Enabled());
  }});
  EXPECT_EQ(fx.Server().CallsOf("SetPropVarSg").size(), yes ? 1u : 0u);
  EXPECT_EQ(Stored("S1", "SG3"), after);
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
  EXPECT_EQ(Stored("S2", "SG6"), Strings{});
}

// A failed save drops the new range again; the delete button follows the restored list,
// also when the range was the list's only row.
TEST_F(Saving, FailedSaveOfANewRangeRemovesItAndReachesTheHost) {
  for (const bool emptyList : {false, true}) {
    SCOPED_TRACE(emptyList ? "into an empty list" : "beside stored ranges");
    if (emptyList) ClearRanges("SG3");
    fx.Server().InjectFault("SetPropVarSg", TestServer::Fault::StatusError, "Gravação recusada", 1);
    const Strings before = emptyList ? Strings{} : Strings{"1-50:2", "51-100:3"};
    OpenDialog(kRowSG3, {[&] {
      const DialogTrace trace = ConfirmRange("150", "160", "1");
      ExpectOneError(trace, "Gravação recusada");
      EXPECT_EQ(trace.Busy.back(), -1);
      EXPECT_EQ(Ranges().State(), dsBrowse);
      EXPECT_EQ(Ranges().ChangeCount(), 0);
      EXPECT_EQ(Shown(), before);
      EXPECT_FALSE(Confirma().Enabled());
      EXPECT_EQ(Excluir().Enabled(), !emptyList);
    }});
    EXPECT_EQ(Stored("S1", "SG3"), before);
  }
}

TEST_F(Saving, FailedDeletionBringsTheRangeBack) {
  fx.Server().InjectFault("SetPropVarSg", TestServer::Fault::Drop);
  OpenDialog(kRowSG3, {[&] {
    fx.Answer(mrYes);
    fx.Click("sbtExcluir");
    EXPECT_EQ(fx.TakeTrace().Errors.size(), 1u);
    EXPECT_EQ(Shown(), (Strings{"1-50:2", "51-100:3"}));
    EXPECT_EQ(Ranges().ChangeCount(), 0);
    EXPECT_TRUE(Excluir().Enabled());
  }});
  EXPECT_EQ(Stored("S1", "SG3"), (Strings{"1-50:2", "51-100:3"}));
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
  OpenDialog(kRowSG3, {[&] {
    if (c.Types)
      TypeRange("150", "160", "7");
    else
      fx.Key(VK_INSERT);
    ASSERT_EQ(Ranges().State(), dsInsert);
    fx.TakeTrace();
    fx.Answer(c.Answer);
    fx.Click("sbtFechar");
  }});
  const DialogTrace trace = fx.TakeTrace();
  EXPECT_EQ(trace.Messages, c.Asks ? Strings{kTypedQuestion} : Strings{});
  EXPECT_EQ(Stored("S1", "SG3"), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingWithARangeTyped,
    ::testing::Values(CloseCase{"YesSaves", true, mrYes, true, {"1-50:2", "51-100:3", "150-160:7"}},
                      CloseCase{"NoDrops", true, mrNo, true, {"1-50:2", "51-100:3"}},
                      CloseCase{"BlankRowDropped", false, mrYes, false, {"1-50:2", "51-100:3"}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.Name; });

// When the range cannot be saved the dialog stays open with the row as typed.
TEST_F(Saving, RefusedRangeKeepsTheDialogOpenOnClose) {
  OpenDialog(kRowSG3, {[&] {
                         TypeRange("160", "150", "7");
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
  EXPECT_EQ(Stored("S1", "SG3"), (Strings{"1-50:2", "51-100:3"}));
}

}  // namespace
}  // namespace mac::testing
