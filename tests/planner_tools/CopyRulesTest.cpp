// The copy of rules (MAC03002) against the real server: over a week of dates, refused whole
// when a target changed after the preview, one audit row per change once stored; across flights, source rows without a match there
// listed and skipped, rows never created.
#include <gtest/gtest.h>

#include <functional>

#include "platform/data/ClientDataSet.h"
#include "platform/ui/StdCtrls.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

// kCheckListFixture, and AZL 4510 GRU-GIG flying every day from 12 to 18/03/2026 with service
// 0000000101's five subgroups all set to "Qtde. Fixa" 1 but 0000000005, already at the source's
// "Qtde. Fixa" 10; AZL 4512's BSB-MAO on 10/03 with 0000000101's subgroups 0000000001 and
// 0000000002 only.
std::string CopyFixture() {
  std::string sql = kCheckListFixture;
  for (int day = 12; day <= 18; ++day) {
    const std::string d = "'2026-03-" + std::to_string(day) + " 00:00:00'";
    sql += "INSERT INTO VOO VALUES ('0001', '0010', '4510', " + d + ");\n";
    sql += "INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4510', " + d + ", '0001', 'GRU-GIG', 100);\n";
    sql += "INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '4510', " + d + ", '0001', '0001', '0000000101', '1010001', 100);\n";
    for (int g = 1; g <= 5; ++g)
      sql += "INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', " + d + ", '0001', '0001', '0000000101', '000000000" +
             std::to_string(g) + "', '201000" + std::to_string(g) + "', NULL, NULL, 1, " + (g == 5 ? "10" : "1") +
             ", '5');\n";
  }
  const std::string d = "'2026-03-10 00:00:00'";
  for (int g = 1; g <= 2; ++g)
    sql += "INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4512', " + d + ", '0002', '0001', '0000000101', '000000000" +
           std::to_string(g) + "', '201000" + std::to_string(g) + "', NULL, NULL, 1, 1, '5');\n";
  return sql;
}

class CopyRules : public ::testing::Test {
protected:
  CopyRules() {
    fx.OpenModule();
    EXPECT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  }

  // Opens the dialog with Ctrl+R and runs the steps while it is open; each must run.
  void InDialog(std::vector<std::function<void()>> steps) {
    const std::size_t queued = steps.size();
    fx.TakeTrace();
    EXPECT_EQ(fx.RunWhileModal(std::move(steps), [&] { fx.Key('R', {ssCtrl}); }), queued)
        << "steps left over once the dialog was closed";
  }

  // Type and parameter of a stored subgroup row, as "5/1" or "3/".
  std::string Stored(const std::string& flight, int day, const std::string& subgroup) {
    return fx.Server().QueryText(
        "SELECT IDPROPSGPROD || '/' || COALESCE(CAST(CONFIGSUBGRUPO AS TEXT), '') FROM SUBGRUPO_SERVICO"
        " WHERE NRVOO = '" + flight + "' AND CDSUBGRUPO = '" + subgroup + "' AND DTVOO = '2026-03-" +
        std::to_string(day) + " 00:00:00'");
  }

  std::string CopyAudits() {
    return fx.Server().QueryText("SELECT COUNT(*) FROM AUDITORIA WHERE NMMETODO = 'SetCopiaRegras'");
  }

  std::string Line(int row, const char* field) {
    auto& lines = fx.Find<TClientDataSet>("cdsCopia");
    lines.First();
    lines.MoveBy(row - 1);
    return lines.FieldByName(field)->AsString();
  }

  ScreenFixture fx{{.ServerSql = CopyFixture()}};
};

TEST_F(CopyRules, AWeekOfDatesIsRefusedWholeWhenOneTargetChangedSinceThePreview) {
  InDialog({
      [&] { EXPECT_TRUE(fx.Choose("cbbOrigem", "Serviço atual")); },
      [&] { fx.Focus("depDe"), fx.Type("12/03/2026"); },
      [&] { fx.Focus("depAte"), fx.Type("18/03/2026"); },
      [&] { EXPECT_TRUE(fx.Click("sbtPrevia")); },
      [&] {
        EXPECT_EQ(fx.Find<TClientDataSet>("cdsCopia").RecordCount(), 35);
        EXPECT_EQ(fx.Find<TLabel>("lblResumo").Caption(), "7 trechos: 28 alteram, 7 iguais, 0 sem correspondente");
        EXPECT_EQ(Line(1, "TRECHO"), "4510 12/03/2026 0001");
        EXPECT_EQ(Line(2, "ANTES"), "Qtde. Fixa 1");
        EXPECT_EQ(Line(2, "DEPOIS"), "Prop. Fixa 1:2");
        EXPECT_EQ(Line(3, "SITUACAO"), "altera (só o tipo: faixas do serviço)");
        EXPECT_EQ(Line(3, "DEPOIS"), "Prop. Variável");
        EXPECT_EQ(Line(5, "SITUACAO"), "igual");
        // Another planner saves a rule of Tuesday's leg meanwhile.
        fx.Server().Execute("UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 9 WHERE NRVOO = '4510'"
                            " AND CDSUBGRUPO = '0000000004' AND DTVOO = '2026-03-17 00:00:00'");
        fx.Answer(mrYes);
      },
      [&] { fx.Click("sbtConfirma"); },
      [&] {
        const DialogTrace trace = fx.TakeTrace();
        ASSERT_EQ(trace.Errors.size(), 1u);
        EXPECT_EQ(trace.Errors[0], "Registro alterado ou excluído por outro usuário.");
        for (int day = 12; day <= 18; ++day) EXPECT_EQ(Stored("4510", day, "0000000002"), "5/1.0") << day;
        EXPECT_EQ(Stored("4510", 17, "0000000004"), "5/9.0");
        EXPECT_EQ(CopyAudits(), "0") << "a refused copy leaves no audit row";
        // A new preview sees the change; confirmed, the whole week is stored.
        fx.Click("sbtPrevia");
        fx.Answer(mrYes);
        fx.Answer(mrOk);
      },
      [&] { fx.Click("sbtConfirma"); },
      [&] {
        EXPECT_EQ(fx.TakeTrace().Errors.size(), 0u);
        for (int day = 12; day <= 18; ++day) {
          EXPECT_EQ(Stored("4510", day, "0000000002"), "2/2.0") << day;
          EXPECT_EQ(Stored("4510", day, "0000000003"), "3/") << day;
          EXPECT_EQ(Stored("4510", day, "0000000004"), "4/50.0") << day;
        }
        EXPECT_EQ(fx.Find<TLabel>("lblResumo").Caption(), "7 trechos: 0 alteram, 35 iguais, 0 sem correspondente");
        // One audit row per changed row: 4 of the 5 subgroups on each of the 7 days.
        EXPECT_EQ(CopyAudits(), "28");
      },
  });
}

TEST_F(CopyRules, AcrossFlightsRowsWithoutAMatchAreListedAndNeverCreated) {
  InDialog({
      [&] { EXPECT_TRUE(fx.Choose("cbbDestino", "Outros vôos")); },
      [&] { fx.Focus("edtVoos"), fx.Type("4512"); },
      [&] { EXPECT_TRUE(fx.Click("sbtPrevia")); },
      [&] {
        // 0000000101's five subgroups and 0000000201's two, against 0000000001 and 0000000002 of
        // 0000000101 on 4512's BSB-MAO.
        EXPECT_EQ(fx.Find<TClientDataSet>("cdsCopia").RecordCount(), 7);
        EXPECT_EQ(fx.Find<TLabel>("lblResumo").Caption(), "1 trechos: 2 alteram, 0 iguais, 5 sem correspondente");
        EXPECT_EQ(Line(1, "TRECHO"), "4512 10/03/2026 0002");
        EXPECT_EQ(Line(1, "DEPOIS"), "1 por Pax");
        EXPECT_EQ(Line(3, "SITUACAO"), "sem correspondente");
        EXPECT_EQ(Line(3, "ANTES"), "");
        fx.Answer(mrYes);
        fx.Answer(mrOk);
      },
      [&] { fx.Click("sbtConfirma"); },
      [&] {
        EXPECT_EQ(fx.TakeTrace().Errors.size(), 0u);
        EXPECT_EQ(Stored("4512", 10, "0000000001"), "1/");
        EXPECT_EQ(Stored("4512", 10, "0000000002"), "2/2.0");
        EXPECT_EQ(fx.Server().QueryText("SELECT COUNT(*) FROM SUBGRUPO_SERVICO WHERE NRVOO = '4512'"), "2");
      },
  });
}

}  // namespace
}  // namespace mac::testing
