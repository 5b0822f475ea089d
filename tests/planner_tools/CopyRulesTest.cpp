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

// kFlightData, and AZL 1234 GRU-GIG flying every day of the week after 18/12/2026 with service
// S1's five subgroups all set to "Qtde. Fixa" 1 but SG5, already at S1's "Qtde. Fixa" 30; AZL 5678 GRU-POA on 18/12 with S1's SG1 and
// SG2 only.
std::string CopyFixture() {
  std::string sql = kFlightData;
  for (int day = 19; day <= 25; ++day) {
    const std::string d = "'2026-12-" + std::to_string(day) + " 00:00:00'";
    sql += "INSERT INTO VOO VALUES ('0001', '0010', '1234', " + d + ");\n";
    sql += "INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '1234', " + d + ", '01', 'GRU-GIG', 100);\n";
    sql += "INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '1234', " + d + ", '01', '1', 'S1', '0101010001', 100);\n";
    for (int g = 1; g <= 5; ++g)
      sql += "INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '1234', " + d + ", '01', '1', 'S1', 'SG" +
             std::to_string(g) + "', '020202000" + std::to_string(g) + "', NULL, NULL, 1, " + (g == 5 ? "30" : "1") +
             ", '5');\n";
  }
  const std::string d = "'2026-12-18 00:00:00'";
  sql += "INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '5678', " + d + ", '01', '1', 'S1', '0101010001', 90);\n";
  for (int g = 1; g <= 2; ++g)
    sql += "INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '5678', " + d + ", '01', '1', 'S1', 'SG" +
           std::to_string(g) + "', '020202000" + std::to_string(g) + "', NULL, NULL, 1, 1, '5');\n";
  return sql;
}

class CopyRules : public ::testing::Test {
protected:
  CopyRules() {
    fx.OpenModule();
    EXPECT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "1234", "GRU-GIG"));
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
        " WHERE NRVOO = '" + flight + "' AND CDSUBGRUPO = '" + subgroup + "' AND DTVOO = '2026-12-" +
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
      [&] { fx.Focus("depDe"), fx.Type("19/12/2026"); },
      [&] { fx.Focus("depAte"), fx.Type("25/12/2026"); },
      [&] { EXPECT_TRUE(fx.Click("sbtPrevia")); },
      [&] {
        EXPECT_EQ(fx.Find<TClientDataSet>("cdsCopia").RecordCount(), 35);
        EXPECT_EQ(fx.Find<TLabel>("lblResumo").Caption(), "7 trechos: 28 alteram, 7 iguais, 0 sem correspondente");
        EXPECT_EQ(Line(1, "TRECHO"), "1234 19/12/2026 01");
        EXPECT_EQ(Line(2, "ANTES"), "Qtde. Fixa 1");
        EXPECT_EQ(Line(2, "DEPOIS"), "Prop. Fixa 1:4");
        EXPECT_EQ(Line(3, "SITUACAO"), "altera (só o tipo: faixas do serviço)");
        EXPECT_EQ(Line(3, "DEPOIS"), "Prop. Variável");
        EXPECT_EQ(Line(5, "SITUACAO"), "igual");
        // Another planner saves a rule of Tuesday's leg meanwhile.
        fx.Server().Execute("UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 9 WHERE NRVOO = '1234'"
                            " AND CDSUBGRUPO = 'SG4' AND DTVOO = '2026-12-22 00:00:00'");
        fx.Answer(mrYes);
      },
      [&] { fx.Click("sbtConfirma"); },
      [&] {
        const DialogTrace trace = fx.TakeTrace();
        ASSERT_EQ(trace.Errors.size(), 1u);
        EXPECT_EQ(trace.Errors[0], "Registro alterado ou excluído por outro usuário.");
        for (int day = 19; day <= 25; ++day) EXPECT_EQ(Stored("1234", day, "SG2"), "5/1.0") << day;
        EXPECT_EQ(Stored("1234", 22, "SG4"), "5/9.0");
        EXPECT_EQ(CopyAudits(), "0") << "a refused copy leaves no audit row";
        // A new preview sees the change; confirmed, the whole week is stored.
        fx.Click("sbtPrevia");
        fx.Answer(mrYes);
        fx.Answer(mrOk);
      },
      [&] { fx.Click("sbtConfirma"); },
      [&] {
        EXPECT_EQ(fx.TakeTrace().Errors.size(), 0u);
        for (int day = 19; day <= 25; ++day) {
          EXPECT_EQ(Stored("1234", day, "SG2"), "2/4.0") << day;
          EXPECT_EQ(Stored("1234", day, "SG3"), "3/") << day;
          EXPECT_EQ(Stored("1234", day, "SG4"), "4/12.5") << day;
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
      [&] { fx.Focus("edtVoos"), fx.Type("5678"); },
      [&] { EXPECT_TRUE(fx.Click("sbtPrevia")); },
      [&] {
        // S1's five subgroups and S2's two, against 5678's SG1 and SG2 of S1.
        EXPECT_EQ(fx.Find<TClientDataSet>("cdsCopia").RecordCount(), 7);
        EXPECT_EQ(fx.Find<TLabel>("lblResumo").Caption(), "1 trechos: 2 alteram, 0 iguais, 5 sem correspondente");
        EXPECT_EQ(Line(1, "TRECHO"), "5678 18/12/2026 01");
        EXPECT_EQ(Line(1, "DEPOIS"), "1 por Pax");
        EXPECT_EQ(Line(3, "SITUACAO"), "sem correspondente");
        EXPECT_EQ(Line(3, "ANTES"), "");
        fx.Answer(mrYes);
        fx.Answer(mrOk);
      },
      [&] { fx.Click("sbtConfirma"); },
      [&] {
        EXPECT_EQ(fx.TakeTrace().Errors.size(), 0u);
        EXPECT_EQ(Stored("5678", 18, "SG1"), "1/");
        EXPECT_EQ(Stored("5678", 18, "SG2"), "2/4.0");
        EXPECT_EQ(fx.Server().QueryText("SELECT COUNT(*) FROM SUBGRUPO_SERVICO WHERE NRVOO = '5678'"), "2");
      },
  });
}

}  // namespace
}  // namespace mac::testing
