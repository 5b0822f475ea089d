// The planners' methods beside the nine: the reach of a subgroup's passenger ranges, the
// target rows of a copy of rules, and the copy itself, one transaction judged like a save.
#include <gtest/gtest.h>

#include "tests/appserver/Backends.h"
#include "tests/appserver/Deltas.h"

namespace mac::testing {
namespace {

// Runs the planners' calls through client_ on each backend, and uses server_->Execute to change
// stored rows directly, as another user's work would. The copy tests take rows from a date read,
// send them back as old and new pairs in one delta, then read each day again to see whether the
// whole copy or nothing was stored. Expected counts and row positions rest on the fixture's data
// and on the order in which the reads return it.
class PlannerMethods : public BackendTest {
protected:
  DataPacket Dates(int from, int to, const char* service) {
    return client_->Call("GetSubGrupoDatas", {"0001", "0010", "4510", "0001", Variant(Day(from)), Variant(Day(to)), service})
        .Packet();
  }
  // The stored type and parameter of subgroup 0000000001 of AZL 4510's ECO service that day.
  std::pair<Variant, Variant> Stored(int day) {
    const DataPacket p = Dates(day, day, "T");
    // Takes the first row of the day as subgroup 0000000001, so it depends on the read's order;
    // at() throws if the day has no rows.
    const PacketRow& r = p.Rows.at(0);
    return {r[p.FieldIndex("IDPROPSGPROD")], r[p.FieldIndex("CONFIGSUBGRUPO")]};
  }
};
MAC_ON_EVERY_BACKEND(PlannerMethods);

TEST_P(PlannerMethods, RangeReachCountsTheRowsThatUseThemAndTheirBranches) {
  struct Case {
    const char* subgroup;
    double legs, branches;
  };
  // 0000000003 is the one variable subgroup; 0000000002 has no ranges in use (type "2").
  for (const Case& c : {Case{"0000000003", 1, 1}, Case{"0000000002", 0, 0}}) {
    SCOPED_TRACE(c.subgroup);
    const DataPacket p = client_->Call("GetAlcanceFaixas", {"0000000101", c.subgroup}).Packet();
    // A subgroup nobody uses still answers with one row, holding zeros, not with an empty packet.
    ASSERT_EQ(p.Rows.size(), 1u);
    EXPECT_EQ(p.Rows[0][p.FieldIndex("QTTRECHOS")], Variant(c.legs));
    EXPECT_EQ(p.Rows[0][p.FieldIndex("QTFILIAIS")], Variant(c.branches));
  }
  server_->Execute("UPDATE SUBGRUPO_SERVICO SET IDPROPSGPROD = '3', CONFIGSUBGRUPO = NULL"
                   " WHERE CDSUBGRUPO = '0000000001' AND DTVOO = '2026-03-11 00:00:00'");
  // Must follow the update above: both find the row by subgroup 0000000001, and this one moves it
  // to 0000000003.
  server_->Execute("UPDATE SUBGRUPO_SERVICO SET CDSUBGRUPO = '0000000003'"
                   " WHERE CDSUBGRUPO = '0000000001' AND DTVOO = '2026-03-11 00:00:00'");
  const DataPacket p = client_->Call("GetAlcanceFaixas", {"0000000101", "0000000003"}).Packet();
  EXPECT_EQ(p.Rows[0][p.FieldIndex("QTTRECHOS")], Variant(2.0));
  // The legs went from 1 to 2 but the branches stay at 1, since a branch is counted once however
  // many of its rows use the ranges.
  EXPECT_EQ(p.Rows[0][p.FieldIndex("QTFILIAIS")], Variant(1.0));
}

TEST_P(PlannerMethods, TargetRowsOfALegOverDatesAndOfAFlightThatDay) {
  EXPECT_EQ(Dates(10, 11, "T").Rows.size(), 8u);
  // Both end dates are included: day 11 alone gives one row, so the other seven of the eight
  // belong to day 10.
  EXPECT_EQ(Dates(11, 11, "T").Rows.size(), 1u);
  EXPECT_EQ(Dates(10, 11, "0000000201").Rows.size(), 2u);
  const DataPacket flight =
      client_->Call("GetSubGrupoVoo", {"0001", "0010", "4510", Variant(Day(10)), "0000000101"}).Packet();
  ASSERT_EQ(flight.Rows.size(), 5u);
  EXPECT_EQ(flight.Rows[4][flight.FieldIndex("CDSUBGRUPO")], Variant("0000000005"));
  // The flight at 14:30 is found by its day.
  EXPECT_EQ(client_->Call("GetSubGrupoVoo", {"0001", "0020", "1203", Variant(Day(10)), "T"}).Packet().Rows.size(), 1u);
}

TEST_P(PlannerMethods, DateRangesOutsideTheLimitsAreRefused) {
  struct Case {
    TDateTime from, to;
    const char* message;
  };
  const Case cases[] = {
      {Day(11), Day(10), "A data final vem antes da data inicial."},
      {Day(1), TDateTime(Day(1).Value + 366), "O período vai de no máximo 366 dias."},
  };
  for (const Case& c : cases) {
    const RpcAnswer a = client_->Call("GetSubGrupoDatas", {"0001", "0010", "4510", "0001", Variant(c.from), Variant(c.to), "T"});
    // A refused range is an answer with status "error" and a message for the user, not a JSON-RPC
    // error.
    EXPECT_EQ(a.Status(), "error");
    EXPECT_EQ(a.Message(), c.message);
  }
  // The limit counts both end days: Day(1) to Day(1) + 365 covers 366 days and passes, while + 366
  // above covers 367 and is refused.
  EXPECT_EQ(client_->Call("GetSubGrupoDatas",
                          {"0001", "0010", "4510", "0001", Variant(Day(1)), Variant(TDateTime(Day(1).Value + 365)), "T"})
                .Status(),
            "ok");
}

TEST_P(PlannerMethods, CopyStoresEveryChangedRowInOneStep) {
  const DataPacket rows = Dates(10, 11, "T");
  const PacketRow& first = rows.Rows[0];  // 03-10, subgroup 1, type "1"
  const PacketRow& later = rows.Rows[7];  // 03-11, subgroup 1, type "1"
  // With() works on a copy, so `first` keeps the values as read and can serve as the old side of
  // the update.
  const PacketRow fixed = With(rows, With(rows, first, "IDPROPSGPROD", "5"), "CONFIGSUBGRUPO", 7.0);
  const PacketRow fixedLater = With(rows, With(rows, later, "IDPROPSGPROD", "5"), "CONFIGSUBGRUPO", 7.0);
  const RpcAnswer a = client_->Call("SetCopiaRegras", {AsDelta(DeltaOf(rows, {UpdateOf(first, fixed), UpdateOf(later, fixedLater)}))});
  ASSERT_EQ(a.Status(), "ok") << a.Raw;
  EXPECT_EQ(Stored(10), std::make_pair(Variant("5"), Variant(7.0)));
  EXPECT_EQ(Stored(11), std::make_pair(Variant("5"), Variant(7.0)));
}

TEST_P(PlannerMethods, CopyIsRefusedWholeWhenATargetChangedOrBreaksARule) {
  const DataPacket rows = Dates(10, 11, "T");
  const PacketRow& first = rows.Rows[0];
  const PacketRow& later = rows.Rows[7];
  // Each call builds its old rows from the read at the top of the test, so a later call still
  // carries the values from before any change made in between.
  const auto copy = [&](Variant type, Variant parameter) {
    return client_->Call(
        "SetCopiaRegras",
        {AsDelta(DeltaOf(rows, {UpdateOf(first, With(rows, With(rows, first, "IDPROPSGPROD", type), "CONFIGSUBGRUPO", parameter)),
                                UpdateOf(later, With(rows, With(rows, later, "IDPROPSGPROD", type), "CONFIGSUBGRUPO", parameter))}))});
  };
  // A loading past 100 is refused as the screen's save refuses it.
  const RpcAnswer rule = copy("4", 150.0);
  EXPECT_EQ(rule.Status(), "error");
  // rfind from position 0 tests for a prefix: the message must begin by naming the subgroup and
  // service at fault, and the rest is left open.
  EXPECT_EQ(rule.Message().rfind("Sub-grupo 0000000001 do serviço 0000000101: ", 0), 0u) << rule.Message();
  // Another planner changed the second target after the preview read it.
  server_->Execute("UPDATE SUBGRUPO_SERVICO SET IDPROPSGPROD = '2', CONFIGSUBGRUPO = 3"
                   " WHERE CDSUBGRUPO = '0000000001' AND DTVOO = '2026-03-11 00:00:00'");
  // Type "5" with 7 is what the test above stores successfully, so only the changed second row can
  // cause this refusal.
  const RpcAnswer stale = copy("5", 7.0);
  EXPECT_EQ(stale.Status(), "error");
  EXPECT_EQ(stale.Message(), "Registro alterado ou excluído por outro usuário.");
  // The first target still matched its old values, yet it must keep type "1" and no parameter
  // because the second one failed.
  EXPECT_EQ(Stored(10), std::make_pair(Variant("1"), Variant())) << "nothing of the copy is stored";
  // Day 11 keeps the other planner's 2 and 3, not the copy's 5 and 7.
  EXPECT_EQ(Stored(11), std::make_pair(Variant("2"), Variant(3.0)));
}

}  // namespace
}  // namespace mac::testing
