// The checks of a row before it is posted, in their order, with their messages and focus;
// the server check of each bound of a new range; and the server's own refusal of a range
// that the dialog's checks let through.
#include <ostream>

#include "tests/variable_proportion/DialogFixture.h"

namespace mac::testing {
namespace {

using Strings = std::vector<std::string>;

const char* const kQtIniDev = "Quantidade inicial de passageiros deve ser informada.";
const char* const kQtFinDev = "Quantidade final de passageiros deve ser informada.";
const char* const kQtDev = "Quantidade deve ser informada.";
const char* const kPxIniPxFin =
    "Quantidade de passageiros inicial deve ser menor que quantidade  de passageiros final.";
const char* const kQtPaxJCad =
    "Já existe quantidade de subgrupos cadastrada para o intervalo de passageiros informado.";

struct RefusedRow {
  const char* Name;
  const char* Ini;
  const char* Fin;
  const char* Qty;
  const char* Message;
  const char* Focus;
  std::size_t ServerChecks;  // GetVdPax calls before the refusal
  friend void PrintTo(const RefusedRow& r, std::ostream* os) { *os << r.Name; }
};

class RefusedRows : public DialogTest, public ::testing::WithParamInterface<RefusedRow> {};

// A refused row stays in insert with what was typed, the focus on the field named, and
// nothing is saved.
TEST_P(RefusedRows, ShowTheFirstFailingCheckAndKeepTheRow) {
  const RefusedRow c = GetParam();
  OpenDialog(kVariableRow, {[&] {
    EXPECT_EQ(ConfirmRange(c.Ini, c.Fin, c.Qty).Messages, Strings{c.Message});
    EXPECT_EQ(Ranges().State(), dsInsert);
    EXPECT_EQ(SelectedField(), c.Focus);
    EXPECT_TRUE(Grid().Focused());
    EXPECT_EQ(Ranges().FieldByName("QTPAXINI")->AsString(), c.Ini);
    EXPECT_EQ(Ranges().FieldByName("QTPAXFIN")->AsString(), c.Fin);
    EXPECT_EQ(Ranges().FieldByName("QTSUBGRUPO")->AsString(), c.Qty);
    EXPECT_EQ(fx.Server().CallsOf("GetVdPax").size(), c.ServerChecks);
    EXPECT_TRUE(Confirma().Enabled());
    EXPECT_FALSE(Excluir().Enabled());
  }});
  EXPECT_EQ(fx.Server().CallsOf("SetPropVarSg").size(), 0u);
  EXPECT_EQ(Stored("0000000101", "0000000003"), (Strings{"0-50:60", "51-100:110", "150-200:210"}));
}

INSTANTIATE_TEST_SUITE_P(
    InOrder, RefusedRows,
    ::testing::Values(
        RefusedRow{"NothingTyped", "", "", "", kQtIniDev, "QTPAXINI", 0},
        RefusedRow{"NoInitialCount", "", "260", "1", kQtIniDev, "QTPAXINI", 0},
        RefusedRow{"NoFinalCount", "250", "", "", kQtFinDev, "QTPAXFIN", 0},
        RefusedRow{"ReversedWithoutQuantity", "260", "250", "", kPxIniPxFin, "QTPAXFIN", 0},
        RefusedRow{"ReversedByOne", "1", "0", "4", kPxIniPxFin, "QTPAXFIN", 0},
        RefusedRow{"NoQuantity", "250", "260", "", kQtDev, "QTSUBGRUPO", 0},
        RefusedRow{"BothBoundsStored", "10", "60", "5", kQtPaxJCad, "QTPAXINI", 1},
        RefusedRow{"InitialOnStoredBound", "50", "120", "5", kQtPaxJCad, "QTPAXINI", 1},
        RefusedRow{"FinalCountStored", "101", "160", "5", kQtPaxJCad, "QTPAXFIN", 2},
        RefusedRow{"FinalCountOnAStoredStart", "120", "150", "5", kQtPaxJCad, "QTPAXFIN", 2}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return info.param.Name; });

struct AcceptedRow {
  const char* Name;
  int ServiceRow;  // of MAC03000's service grid: 1 is 0000000101, 2 is 0000000201
  const char* Servico;
  const char* Subgrupo;  // the variable subgroup of that service
  const char* Ini;
  const char* Fin;
  const char* Qty;
  Strings Shown;   // as the list shows it: the new range first (inserted before the current row)
  Strings Stored;  // in the order of the initial counts
  friend void PrintTo(const AcceptedRow& r, std::ostream* os) { *os << r.Name; }
};

class AcceptedRows : public DialogTest, public ::testing::WithParamInterface<AcceptedRow> {};

// sbtConfirma posts the row and leaves the dialog open; each bound was checked on the
// server, and the range is saved at once.
TEST_P(AcceptedRows, AreCheckedOnTheServerAndSavedAtOnce) {
  const AcceptedRow c = GetParam();
  if (c.ServiceRow != 1) MoveToService(c.ServiceRow);
  OpenDialog(c.ServiceRow == 1 ? kVariableRow : 1, {[&] {
    const DialogTrace trace = ConfirmRange(c.Ini, c.Fin, c.Qty);
    EXPECT_EQ(trace.Messages, Strings{});
    EXPECT_EQ(trace.Busy, (std::vector<int>{0, -1, 0, -1, 1, -1}));
    EXPECT_EQ(Application().ActiveForm(), Dialog());
    EXPECT_EQ(Ranges().State(), dsBrowse);
    EXPECT_EQ(Ranges().ChangeCount(), 0);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_FALSE(Confirma().Enabled());
    EXPECT_TRUE(Excluir().Enabled());
    const auto checks = fx.Server().CallsOf("GetVdPax");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(ParamTexts(checks[0]), (Strings{c.Servico, c.Subgrupo, c.Ini}));
    EXPECT_EQ(ParamTexts(checks[1]), (Strings{c.Servico, c.Subgrupo, c.Fin}));
  }});
  EXPECT_EQ(fx.Server().CallsOf("SetPropVarSg").size(), 1u);
  EXPECT_EQ(Stored(c.Servico, c.Subgrupo), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AcceptedRows,
    ::testing::Values(
        AcceptedRow{"EqualBounds", 1, "0000000101", "0000000003", "250", "250", "6",
                    {"250-250:6", "0-50:60", "51-100:110", "150-200:210"},
                    {"0-50:60", "51-100:110", "150-200:210", "250-250:6"}},
        AcceptedRow{"InTheGapBetweenStoredOnes", 1, "0000000101", "0000000003", "101", "149", "5",
                    {"101-149:5", "0-50:60", "51-100:110", "150-200:210"},
                    {"0-50:60", "51-100:110", "101-149:5", "150-200:210"}},
        // 0000000201's variable subgroup, whose one range starts at 1, leaves zero free.
        AcceptedRow{"ZeroIsAValue", 2, "0000000201", "0000000006", "0", "0", "0", {"0-0:0", "1-20:1"},
                    {"0-0:0", "1-20:1"}},
        AcceptedRow{"AfterTheStoredOnes", 1, "0000000101", "0000000003", "201", "300", "4",
                    {"201-300:4", "0-50:60", "51-100:110", "150-200:210"},
                    {"0-50:60", "51-100:110", "150-200:210", "201-300:4"}}),
    [](const ::testing::TestParamInfo<AcceptedRow>& info) { return info.param.Name; });

class ServerChecks : public DialogTest {};

// Each bound is tested by itself, so a range enclosing stored ones passes the dialog; the
// server refuses it, the range disappears from the list and the error reaches the host.
TEST_F(ServerChecks, EnclosingRangePassesTheDialogAndIsRefusedByTheServer) {
  OpenDialog(kVariableRow, {[&] {
    // The server names the stored range the new one overlaps.
    ExpectOneError(ConfirmRange("101", "300", "9"), "faixa de 150 a 200");
    EXPECT_EQ(fx.Server().CallsOf("GetVdPax").size(), 2u);
    EXPECT_EQ(Ranges().State(), dsBrowse);
    EXPECT_EQ(Shown(), (Strings{"0-50:60", "51-100:110", "150-200:210"}));
    EXPECT_FALSE(Confirma().Enabled());
    EXPECT_TRUE(Excluir().Enabled());
  }});
  EXPECT_EQ(Stored("0000000101", "0000000003"), (Strings{"0-50:60", "51-100:110", "150-200:210"}));
}

// A stored range can only have its quantity changed, which is saved without a server check.
TEST_F(ServerChecks, ChangedQuantityIsSavedWithoutACheck) {
  OpenDialog(kVariableRow, {[&] {
    ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTSUBGRUPO", 2));
    fx.Type("8");
    EXPECT_EQ(Ranges().State(), dsEdit);
    EXPECT_TRUE(Confirma().Enabled());
    EXPECT_FALSE(Excluir().Enabled());
    fx.Click("sbtConfirma");
    EXPECT_EQ(fx.TakeTrace().Errors, Strings{});
    EXPECT_EQ(Shown(), (Strings{"0-50:60", "51-100:8", "150-200:210"}));
  }});
  EXPECT_EQ(fx.Server().CallsOf("GetVdPax").size(), 0u);
  EXPECT_EQ(fx.Server().CallsOf("SetPropVarSg").size(), 1u);
  EXPECT_EQ(Stored("0000000101", "0000000003"), (Strings{"0-50:60", "51-100:8", "150-200:210"}));
}

TEST_F(ServerChecks, FailedCheckKeepsTheRowInInsertAndReachesTheHost) {
  fx.Server().InjectFault("GetVdPax", TestServer::Fault::Raise, "Verificação indisponível");
  OpenDialog(kVariableRow, {[&] {
    const DialogTrace trace = ConfirmRange("250", "260", "1");
    ExpectOneError(trace, "Verificação indisponível");
    EXPECT_EQ(trace.Busy, (std::vector<int>{0, -1}));
    EXPECT_EQ(Ranges().State(), dsInsert);
    EXPECT_EQ(Ranges().FieldByName("QTPAXINI")->AsString(), "250");
  }});
  EXPECT_EQ(fx.Server().CallsOf("SetPropVarSg").size(), 0u);
}

}  // namespace
}  // namespace mac::testing
