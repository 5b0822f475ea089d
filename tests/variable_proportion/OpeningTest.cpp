// Opening MAC03001 from MAC03000: modal, as designed, loaded with the current subgroup's
// ranges, built anew on each opening, and still opened when the read fails.
#include "host/FrmRotiGeral.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/variable_proportion/DialogFixture.h"

namespace mac::testing {
namespace {

using Strings = std::vector<std::string>;

class Opening : public DialogTest {};

TEST_F(Opening, ShowsTheCurrentSubgroupsRangesModallyAsDesigned) {
  OpenDialog(kVariableRow, {[&] {
    TForm* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Application().ActiveForm(), dialog);
    EXPECT_TRUE(dialog->Modal());
    // The hourglass stays for as long as the dialog is open; the default cursor is back only after
    // OpenDialog returns, as checked at the end.
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
    EXPECT_EQ(dialog->Caption(), "Proporção Variável  de SubGrupo");
    EXPECT_EQ(fx.Find<TLabel>("lblCodTela").Caption(), "MAC03001");
    EXPECT_EQ(dialog->Left(), 519);
    EXPECT_EQ(dialog->Top(), 119);
    EXPECT_EQ(dialog->ClientWidth(), 396);
    EXPECT_EQ(dialog->ClientHeight(), 142);
    EXPECT_EQ(fx.Find<TDBText>("dbdServico").Text(), "Água mineral");
    EXPECT_EQ(Grid().BoundsRect(), Bounds(2, 39, 337, 101));
    EXPECT_EQ(Excluir().BoundsRect(), Bounds(10, 68, 40, 21));
    EXPECT_EQ(Excluir().Parent(), &fx.Find<TWinControl>("panMenu"));
    Strings titles;
    std::vector<int> widths;
    for (int i = 0; i < Grid().Columns().Count(); ++i) {
      titles.push_back(Grid().Columns()[i]->Title().Caption());
      widths.push_back(Grid().Columns()[i]->Width());
    }
    EXPECT_EQ(titles, (Strings{"Pax Inicial", "Pax Final", "Quantidade"}));
    EXPECT_EQ(widths[0], 75);
    EXPECT_EQ(widths[1], 72);
    EXPECT_TRUE(Grid().Focused());

    EXPECT_EQ(Shown(), (Strings{"0-50:60", "51-100:110", "150-200:210"}));
    const auto reads = fx.Server().CallsOf("GetPropVarSg");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(ParamTexts(reads[0]), (Strings{"0000000101", "0000000003"}));
    // OpenDialog emptied the trace just before F9, so this single 0, -1 pair comes from the
    // opening and its one read.
    EXPECT_EQ(fx.TakeTrace().Busy, (std::vector<int>{0, -1}));
    EXPECT_FALSE(Confirma().Enabled());
    EXPECT_TRUE(Excluir().Enabled());
  }});
  EXPECT_EQ(Screen().Cursor(), crDefault);
  // The Busy check above already took the trace, so this one covers what followed, including the
  // cancelling of the dialog.
  EXPECT_EQ(fx.TakeTrace().Messages, Strings{});
}

// Each opening builds the dialog anew: it reads the ranges of the then-current subgroup
// again, so a range saved in one opening shows in the next, and another service's subgroup
// shows its own ranges.
TEST_F(Opening, EachOpeningReadsTheThenCurrentSubgroup) {
  // Typing and confirming are two steps, hence two input events. 250-260 lies in the free counts
  // from 201 on, so the range is accepted and saved.
  OpenDialog(kVariableRow, {[&] { TypeRange("250", "260", "4"); }, [&] { fx.Click("sbtConfirma"); }});
  // The saved range now comes last, in order of initial count; a list that had merely kept its
  // inserted row would show it first.
  OpenDialog(kVariableRow, {[&] { EXPECT_EQ(Shown(), (Strings{"0-50:60", "51-100:110", "150-200:210", "250-260:4"})); }});
  MoveToService(2);
  // Row 1, not kVariableRow: the variable subgroup of service 0000000201 is the first in its grid.
  OpenDialog(1, {[&] {
    EXPECT_EQ(Shown(), Strings{"1-20:1"});
    EXPECT_TRUE(Excluir().Enabled());
  }});
  const auto reads = fx.Server().CallsOf("GetPropVarSg");
  // One read for each of the three openings; saving 250-260 caused no further one. The last entry
  // therefore belongs to the second service.
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(ParamTexts(reads[2]), (Strings{"0000000201", "0000000006"}));
  // Each OpenDialog empties the trace first, so this speaks for the third opening only.
  EXPECT_EQ(fx.TakeTrace().Errors, Strings{});
}

TEST_F(Opening, SubgroupWithoutRangesShowsAnEmptyListWithBothButtonsOff) {
  // Must come before the opening, since the dialog reads its ranges while it opens.
  ClearRanges("0000000003");
  OpenDialog(kVariableRow, {[&] {
    // Shown() is also empty for an inactive list, so this is what separates a successful read of
    // no rows from a failed one.
    EXPECT_TRUE(Ranges().Active());
    EXPECT_EQ(Shown(), Strings{});
    EXPECT_FALSE(Confirma().Enabled());
    EXPECT_FALSE(Excluir().Enabled());
  }});
}

TEST_F(Opening, FailedReadIsReportedAndTheDialogOpensEmpty) {
  fx.Server().InjectFault("GetPropVarSg", TestServer::Fault::StatusError, "Leitura recusada");
  OpenDialog(kVariableRow, {[&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Ranges().Active());
    EXPECT_FALSE(Confirma().Enabled());
    EXPECT_FALSE(Excluir().Enabled());
    // Taken once and kept, because taking a trace empties it and both the error and the Busy
    // values are needed.
    const DialogTrace trace = fx.TakeTrace();
    ExpectOneError(trace, "Leitura recusada");
    // The same pair as after a successful read: the failure does not leave the busy state without
    // its closing -1.
    EXPECT_EQ(trace.Busy, (std::vector<int>{0, -1}));
  }});
}

}  // namespace
}  // namespace mac::testing
