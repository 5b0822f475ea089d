// The subgroup's history (MAC03004) against the real server: a save on the screen shows up
// newest first, "Restaurar" puts the rule of before a change back through the screen's own
// save, and a restore is refused whole when another planner changed the row meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "platform/data/ClientDataSet.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

constexpr int kFixedRow = 2;  // 0000000002, the fixed proportion 1:2 of 0000000101 in kCheckListFixture

// gtest builds a new History for each test, and with it a new ScreenFixture loaded from
// kCheckListFixture. The tests rely on that: they count history lines from zero and expect the
// fixed rule to start at 1:2.
class History : public ::testing::Test {
protected:
  // fx is built before this body runs, so the screen can be driven here. EXPECT is used because
  // the ASSERT macros return from the function and do not compile in a constructor.
  History() {
    fx.OpenModule();
    EXPECT_TRUE(fx.OpenSubGroups());
  }

  // Edits the rule as a planner would, through the grid and the save menu, so the history line
  // comes from the screen's own save. The ASSERT leaves this helper and not the calling test,
  // which then goes on with nothing saved.
  void SaveParameter(int row, const std::string& value) {
    ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", row));
    fx.Type(value);
    fx.Key(VK_RETURN);
    fx.ClickMenu("mnuGravar");
  }

  // Opens the history with Ctrl+U and runs the steps while the dialog is up. RunWhileModal's
  // result is compared with the number of steps queued, so a dialog that closes early fails the
  // test instead of silently skipping its last checks.
  void InDialog(std::vector<std::function<void()>> steps) {
    // Taken before the move below, which leaves the vector without its steps.
    const std::size_t queued = steps.size();
    // Drops the trace of the save made before, so that the errors and messages a step reads later
    // belong to the dialog.
    fx.TakeTrace();
    EXPECT_EQ(fx.RunWhileModal(std::move(steps), [&] { fx.Key('U', {ssCtrl}); }), queued)
        << "steps left over once the dialog was closed";
  }

  // Rows count from 1, so Line(1, ...) moves by 0 from the first record and reads the newest
  // change. The call moves the dataset's own cursor and leaves it on that row.
  std::string Line(int row, const char* field) {
    auto& lines = fx.Find<TClientDataSet>("cdsHistorico");
    lines.First();
    lines.MoveBy(row - 1);
    return lines.FieldByName(field)->AsString();
  }

  // Asks the server directly, past the screen's datasets, so it tells what was really saved. The
  // value comes back with one decimal, as "6.0", where the screen's dataset gives "2".
  std::string StoredFixed() {
    return fx.Server().QueryText("SELECT CONFIGSUBGRUPO FROM SUBGRUPO_SERVICO WHERE NRVOO = '4510'"
                                 " AND CDSERVICO = '0000000101' AND CDSUBGRUPO = '0000000002'");
  }

  ScreenFixture fx{{.ServerSql = kCheckListFixture}};
};

// The rule goes 1:2, 1:6, 1:2. Since the restore is an ordinary save, it adds a second line with
// before and after swapped, and the first line stays in the history.
TEST_F(History, ASaveIsListedNewestFirstAndRestoredByTheScreensSave) {
  SaveParameter(kFixedRow, "6");
  ASSERT_EQ(StoredFixed(), "6.0");
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kFixedRow));
  InDialog({
      [&] {
        // An ASSERT in a step returns from that lambda, not from the test body.
        ASSERT_EQ(fx.Find<TClientDataSet>("cdsHistorico").RecordCount(), 1);
        EXPECT_EQ(Line(1, "OQUE"), "Regra");
        EXPECT_EQ(Line(1, "ANTES"), "Prop. Fixa 1:2");
        EXPECT_EQ(Line(1, "DEPOIS"), "Prop. Fixa 1:6");
        EXPECT_FALSE(Line(1, "QUEM").empty());
        // The replies are given before the click in the next step, which raises the questions. The
        // refused restore in the next test gives Yes alone.
        fx.Answer(mrYes);
        fx.Answer(mrOk);
      },
      [&] { fx.Click("sbtRestaurar"); },
      [&] {
        EXPECT_EQ(fx.TakeTrace().Errors.size(), 0u);
        EXPECT_EQ(StoredFixed(), "2.0");
        ASSERT_EQ(fx.Find<TClientDataSet>("cdsHistorico").RecordCount(), 2);
        EXPECT_EQ(Line(1, "ANTES"), "Prop. Fixa 1:6");
        EXPECT_EQ(Line(1, "DEPOIS"), "Prop. Fixa 1:2");
      },
  });
  // Once the dialog is closed the screen must show the restored 2 as well, not the 6 it held when
  // the dialog opened.
  EXPECT_EQ(fx.Find<TClientDataSet>("cdsSubGrupo").FieldByName("CONFIGSUBGRUPO")->AsString(), "2");
}

// Three values tell the outcomes apart: the screen last read 6, the other planner stored 9, and
// the restore would write 2. Only 9 surviving proves that nothing was written.
TEST_F(History, ARestoreIsRefusedWhenTheRowChangedMeanwhile) {
  SaveParameter(kFixedRow, "6");
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kFixedRow));
  InDialog({
      [&] {
        // Another planner saves the row after this screen read it.
        fx.Server().Execute("UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 9 WHERE NRVOO = '4510'"
                            " AND CDSERVICO = '0000000101' AND CDSUBGRUPO = '0000000002'");
        fx.Answer(mrYes);
      },
      [&] { fx.Click("sbtRestaurar"); },
      [&] {
        const DialogTrace trace = fx.TakeTrace();
        ASSERT_EQ(trace.Errors.size(), 1u);
        // rfind from position 0 returning 0 means "starts with"; what follows the sentence is left
        // free.
        EXPECT_EQ(trace.Errors[0].rfind("Registro alterado ou excluído por outro usuário.", 0), 0u) << trace.Errors[0];
        EXPECT_EQ(StoredFixed(), "9.0");
      },
  });
}

// Lines "Restaurar" cannot put back, as the trail holds them: a range's change (ranges go back
// through MAC03001) and a change with no row before it.
struct UnrestorableLine {
  // Becomes the test's name through the generator at the end of the table, so it must be unique
  // and hold only letters, digits or underscores.
  const char* Name;
  const char* Insert;
  const char* What;
  const char* Before;
  const char* Refusal;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from History.
class UnrestorableHistory : public History, public ::testing::WithParamInterface<UnrestorableLine> {};

// The line is written straight into the audit table and no save is made first, so the stored rule
// must still be 2.0 at the end.
TEST_P(UnrestorableHistory, IsListedAndItsRestoreRefusedWithNothingSaved) {
  fx.Server().Execute(GetParam().Insert);
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kFixedRow));
  InDialog({
      [&] {
        ASSERT_EQ(fx.Find<TClientDataSet>("cdsHistorico").RecordCount(), 1);
        EXPECT_EQ(Line(1, "OQUE"), GetParam().What);
        EXPECT_EQ(Line(1, "ANTES"), GetParam().Before);
      },
      [&] { fx.Click("sbtRestaurar"); },
      [&] {
        // The whole list is compared, so an extra message fails the test too.
        EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{GetParam().Refusal});
        EXPECT_EQ(StoredFixed(), "2.0");
      },
  });
}

// The first line's before state, 61 to 120 with 130, must be listed as "61 a 120: 130". The second
// copies its key columns from the live subgroup row and leaves DSANTES null, which must be listed
// as an empty ANTES.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnrestorableHistory,
    ::testing::Values(
        UnrestorableLine{"Range",
                         "INSERT INTO AUDITORIA (DTAUDITORIA, NMPLANEJADOR, NMHOST, NMINSTANCIA, NMMETODO, NMTABELA,"
                         " CDSERVICO, CDSUBGRUPO, QTPAXINI, DSANTES, DSDEPOIS) VALUES ('2026-12-01 10:00:00.000',"
                         " 'outro', 'h', 'i', 'SetPropVarSg', 'PROPVAR_SUBGRUPO', '0000000101', '0000000002', 61,"
                         " '{\"QTPAXINI\":61,\"QTPAXFIN\":120,\"QTSUBGRUPO\":130}',"
                         " '{\"QTPAXINI\":61,\"QTPAXFIN\":120,\"QTSUBGRUPO\":140}')",
                         "Faixa 61", "61 a 120: 130",
                         "Só a regra do sub-grupo volta por aqui; as faixas se alteram no MAC03001 (F9)."},
        UnrestorableLine{"NoRowBefore",
                         "INSERT INTO AUDITORIA (DTAUDITORIA, NMPLANEJADOR, NMHOST, NMINSTANCIA, NMMETODO, NMTABELA,"
                         " CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, CDCLASSE, CDSERVICO, CDSUBGRUPO, DSANTES, DSDEPOIS)"
                         " SELECT '2026-12-01 10:00:00.000', 'outro', 'h', 'i', 'SetSubGrupo', 'SUBGRUPO_SERVICO',"
                         " CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, CDCLASSE, CDSERVICO, CDSUBGRUPO, NULL,"
                         " '{\"IDPROPSGPROD\":\"F\",\"CONFIGSUBGRUPO\":2}' FROM SUBGRUPO_SERVICO"
                         " WHERE NRVOO = '4510' AND CDSERVICO = '0000000101' AND CDSUBGRUPO = '0000000002'",
                         "Regra", "", "Esta alteração não tem estado anterior."}),
    [](const ::testing::TestParamInfo<UnrestorableLine>& info) { return std::string(info.param.Name); });

// Ctrl+U is pressed directly and not through InDialog, because no dialog may open for steps to run
// in.
TEST_F(History, OnlyTheSubgroupPageOpensIt) {
  ASSERT_TRUE(fx.PickPage("tshPadrao"));
  fx.TakeTrace();
  fx.Key('U', {ssCtrl});
  EXPECT_EQ(ScreenFixture::FormNamed("frmHistSubGrupo"), nullptr);
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{"Escolha o sub-grupo na página Sub-Grupo antes."});
}

}  // namespace
}  // namespace mac::testing
