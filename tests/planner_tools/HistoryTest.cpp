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

class History : public ::testing::Test {
protected:
  History() {
    fx.OpenModule();
    EXPECT_TRUE(fx.OpenSubGroups());
  }

  void SaveParameter(int row, const std::string& value) {
    ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", row));
    fx.Type(value);
    fx.Key(VK_RETURN);
    fx.ClickMenu("mnuGravar");
  }

  void InDialog(std::vector<std::function<void()>> steps) {
    const std::size_t queued = steps.size();
    fx.TakeTrace();
    EXPECT_EQ(fx.RunWhileModal(std::move(steps), [&] { fx.Key('U', {ssCtrl}); }), queued)
        << "steps left over once the dialog was closed";
  }

  std::string Line(int row, const char* field) {
    auto& lines = fx.Find<TClientDataSet>("cdsHistorico");
    lines.First();
    lines.MoveBy(row - 1);
    return lines.FieldByName(field)->AsString();
  }

  std::string StoredFixed() {
    return fx.Server().QueryText("SELECT CONFIGSUBGRUPO FROM SUBGRUPO_SERVICO WHERE NRVOO = '4510'"
                                 " AND CDSERVICO = '0000000101' AND CDSUBGRUPO = '0000000002'");
  }

  ScreenFixture fx{{.ServerSql = kCheckListFixture}};
};

TEST_F(History, ASaveIsListedNewestFirstAndRestoredByTheScreensSave) {
  SaveParameter(kFixedRow, "6");
  ASSERT_EQ(StoredFixed(), "6.0");
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kFixedRow));
  InDialog({
      [&] {
        ASSERT_EQ(fx.Find<TClientDataSet>("cdsHistorico").RecordCount(), 1);
        EXPECT_EQ(Line(1, "OQUE"), "Regra");
        EXPECT_EQ(Line(1, "ANTES"), "Prop. Fixa 1:2");
        EXPECT_EQ(Line(1, "DEPOIS"), "Prop. Fixa 1:6");
        EXPECT_FALSE(Line(1, "QUEM").empty());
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
  EXPECT_EQ(fx.Find<TClientDataSet>("cdsSubGrupo").FieldByName("CONFIGSUBGRUPO")->AsString(), "2");
}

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
        EXPECT_EQ(trace.Errors[0].rfind("Registro alterado ou excluído por outro usuário.", 0), 0u) << trace.Errors[0];
        EXPECT_EQ(StoredFixed(), "9.0");
      },
  });
}

TEST_F(History, OnlyTheSubgroupPageOpensIt) {
  ASSERT_TRUE(fx.PickPage("tshPadrao"));
  fx.TakeTrace();
  fx.Key('U', {ssCtrl});
  EXPECT_EQ(ScreenFixture::FormNamed("frmHistSubGrupo"), nullptr);
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{"Escolha o sub-grupo na página Sub-Grupo antes."});
}

}  // namespace
}  // namespace mac::testing
