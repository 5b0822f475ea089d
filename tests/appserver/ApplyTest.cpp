// The applies SetSubGrupo and SetPropVarSg over HTTP: merge on success, optimistic
// concurrency, all or nothing, and each validation rule.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/appserver/Backends.h"
#include "tests/appserver/Deltas.h"

namespace mac::testing {
namespace {

// The same text answers an update or a delete whose original row was changed or is gone. The tests
// compare it whole, so a reworded server message must be changed here too.
const char* const kConcurrency = "Registro alterado ou excluído por outro usuário.";

// Tests read a packet, build a delta of old and new rows against it, send it, and read again to
// see what was stored. They pick rows by position and so rest on the starting data and its order:
// subgroup rows 0, 1, 3 and 4 hold types 1, 2, 4 and 5, and the ranges are 0 to 50, 51 to 100 and
// 150 to 200.
class Applies : public BackendTest {
protected:
  DataPacket SubGrupos() { return client_->Call("GetSubGrupo", kSubGrupoRead).Packet(); }
  DataPacket Ranges() { return client_->Call("GetPropVarSg", kRangesRead).Packet(); }
  // The whole delta travels as the single argument of one call, so several changes in it succeed
  // or fail together.
  RpcAnswer Apply(const char* method, DeltaPacket d) { return client_->Call(method, {AsDelta(std::move(d))}); }
};
MAC_ON_EVERY_BACKEND(Applies);

TEST_P(Applies, SubgroupChangeIsStoredAndReadBack) {
  const DataPacket before = SubGrupos();
  const PacketRow& fixed = before.Rows[1];  // type "2", parameter 2
  // The inner With sets the type and the outer one the parameter on that copy, so type "2" with 2
  // becomes type "4" with 75 in one update. The packet's own row stays as read and serves as the
  // original.
  PacketRow loading = With(before, With(before, fixed, "IDPROPSGPROD", "4"), "CONFIGSUBGRUPO", 75.0);
  const RpcAnswer a = Apply("SetSubGrupo", DeltaOf(before, {UpdateOf(fixed, loading)}));
  ASSERT_EQ(a.Status(), "ok") << a.Raw;
  // A successful apply sends no rows back, which is why the stored values have to be read again
  // below.
  EXPECT_TRUE(a.Body["result"]["data"].IsNull());
  const DataPacket after = SubGrupos();
  // Comparing the whole row also shows that fields the change did not touch kept their values; row
  // 0 shows that the neighbour was left alone.
  EXPECT_EQ(after.Rows[1], loading);
  EXPECT_EQ(after.Rows[0], before.Rows[0]);
}

TEST_P(Applies, StaleOriginalFailsAndKeepsTheOtherUsersChange) {
  const DataPacket before = SubGrupos();
  const PacketRow& row = before.Rows[4];  // type "5", parameter 10
  // Writes straight to the database between the read and the apply, as another user would. The
  // stored parameter is now 12 while the packet still says 10.
  server_->Execute(
      "UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 12 WHERE CDSUBGRUPO = '0000000005' AND "
      "DTVOO = '2026-03-10 00:00:00'");
  // The delta says 10 becomes 30. The stored 12 does not match that original, so the update must
  // be refused although 30 is a valid quantity.
  const RpcAnswer a =
      Apply("SetSubGrupo", DeltaOf(before, {UpdateOf(row, With(before, row, "CONFIGSUBGRUPO", 30.0))}));
  EXPECT_EQ(a.Status(), "error");
  EXPECT_EQ(a.Message(), kConcurrency);
  // The value 12 proves that the refused apply neither wrote its 30 nor put the old 10 back.
  EXPECT_EQ(SubGrupos().Rows[4][before.FieldIndex("CONFIGSUBGRUPO")], Variant(12.0));
}

TEST_P(Applies, SecondOfTwoClientsEditingTheSameRowGetsTheConcurrencyError) {
  RpcTestClient other(server_->Port());
  // Both clients must read before either one writes, so that both deltas carry 50 as the original.
  // A read after the first apply would see 60 and the second apply would pass.
  const DataPacket mine = SubGrupos();
  const DataPacket theirs = other.Call("GetSubGrupo", kSubGrupoRead).Packet();
  const PacketRow& row = mine.Rows[3];  // type "4", parameter 50
  // The row comes from the first client's packet but fits the second client's delta, because both
  // read the same data. This apply wins and turns 50 into 60.
  ASSERT_EQ(other.Call("SetSubGrupo", {AsDelta(DeltaOf(theirs, {UpdateOf(row, With(theirs, row, "CONFIGSUBGRUPO", 60.0))}))})
                .Status(),
            "ok");
  // Still built on the packet read at the start, so its original is 50 while 60 is stored.
  const RpcAnswer a =
      Apply("SetSubGrupo", DeltaOf(mine, {UpdateOf(row, With(mine, row, "CONFIGSUBGRUPO", 70.0))}));
  EXPECT_EQ(a.Message(), kConcurrency);
  EXPECT_EQ(SubGrupos().Rows[3][mine.FieldIndex("CONFIGSUBGRUPO")], Variant(60.0));
}

TEST_P(Applies, RowRemovedByAnotherUserFailsTheApply) {
  const DataPacket before = Ranges();
  // Removes the range 51 to 100, which is row 1 of the packet already read.
  server_->Execute("DELETE FROM PROPVAR_SUBGRUPO WHERE QTPAXINI = 51");
  const PacketRow& row = before.Rows[1];
  // An update of the missing row must not pass as a change of zero rows, nor bring the row back.
  EXPECT_EQ(Apply("SetPropVarSg", DeltaOf(before, {UpdateOf(row, With(before, row, "QTSUBGRUPO", 99.0))}))
                .Message(),
            kConcurrency);
  // Deleting a row that is already gone is a conflict too, not a success. A delete carries the
  // original row and an empty new one.
  EXPECT_EQ(Apply("SetPropVarSg", DeltaOf(before, {{ChangeOp::Delete, row, {}}})).Message(),
            kConcurrency);
}

TEST_P(Applies, AFailingChangeUndoesTheEarlierOnesOfTheSameDelta) {
  const DataPacket before = SubGrupos();
  const PacketRow& a = before.Rows[1];
  const PacketRow& b = before.Rows[3];
  // The first change is valid by itself (a fixed proportion of 3); the second breaks the limit of
  // 100 for a loading. The good one stands first, so a server that kept it would be caught by the
  // comparison of the whole packet.
  const RpcAnswer answer = Apply(
      "SetSubGrupo", DeltaOf(before, {UpdateOf(a, With(before, a, "CONFIGSUBGRUPO", 3.0)),
                                      UpdateOf(b, With(before, b, "CONFIGSUBGRUPO", 250.0))}));
  EXPECT_EQ(answer.Status(), "error");
  EXPECT_EQ(SubGrupos(), before);
}

TEST_P(Applies, RangesAreAddedChangedAndDeleted) {
  const DataPacket before = Ranges();
  // Values follow the packet's field order: service, subgroup, initial count, final count,
  // quantity. Bounds are inclusive, so 101 to 149 exactly fills the gap between 51 to 100 and 150
  // to 200 without touching either.
  const PacketRow added{"0000000101", "0000000003", 101.0, 149.0, 120.0};
  ASSERT_EQ(Apply("SetPropVarSg", DeltaOf(before, {{ChangeOp::Insert, {}, added}})).Status(), "ok");
  // Equal bounds are allowed: this range covers the single count 201.
  const PacketRow single{"0000000101", "0000000003", 201.0, 201.0, 215.0};
  // An insert has no original row to compare, so the packet read before the previous insert still
  // serves.
  ASSERT_EQ(Apply("SetPropVarSg", DeltaOf(before, {{ChangeOp::Insert, {}, single}})).Status(), "ok");
  // The ranges come back by initial count and not in the order they were added: 101 lands before
  // the older 150.
  EXPECT_EQ(Column(Ranges(), "QTPAXINI"), (std::vector<Variant>{0.0, 51.0, 101.0, 150.0, 201.0}));

  const PacketRow& first = before.Rows[0];
  // The new bounds 0 to 45 lie inside the row's own stored 0 to 50, so the overlap rule must leave
  // out the row being changed. The counts 46 to 50 are then covered by no range, which is
  // accepted.
  const PacketRow shrunk = With(before, With(before, first, "QTPAXFIN", 45.0), "QTSUBGRUPO", 58.0);
  ASSERT_EQ(Apply("SetPropVarSg", DeltaOf(before, {UpdateOf(first, shrunk)})).Status(), "ok");
  ASSERT_EQ(Apply("SetPropVarSg", DeltaOf(before, {{ChangeOp::Delete, before.Rows[2], {}}})).Status(), "ok");
  const DataPacket after = Ranges();
  // Three ranges plus two added less one deleted. The assertion stops the test before the rows are
  // indexed.
  ASSERT_EQ(after.Rows.size(), 4u);
  EXPECT_EQ(after.Rows[0], shrunk);
  EXPECT_EQ(Column(after, "QTPAXINI"), (std::vector<Variant>{0.0, 51.0, 101.0, 201.0}));
}

// A refused delta: built from the packet as read, answered with the message, nothing written.
struct RefusalCase {
  const char* rule;
  // Builds the delta from the packet read just before the apply, so its originals are current and
  // the refusal comes from the rule, not from a concurrency conflict.
  std::function<DeltaPacket(const DataPacket&)> delta;
  std::string message;
};

// The reads and applies come in as functions because the fixture's own are protected and out of
// reach of a free function. A failed ASSERT in here leaves this function, skipping its remaining
// cases, but the calling test goes on.
void ExpectRefusals(const char* method, const std::vector<RefusalCase>& cases,
                    const std::function<DataPacket()>& read,
                    const std::function<RpcAnswer(const char*, DeltaPacket)>& apply) {
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.rule);
    const DataPacket before = read();
    const RpcAnswer a = apply(method, c.delta(before));
    // A refusal is a regular answer whose status is "error"; HasError stands for another kind of
    // failure, and without this check the status and message would be looked for in an answer that
    // may lack them.
    ASSERT_FALSE(a.HasError()) << a.Raw;
    EXPECT_EQ(a.Status(), "error");
    EXPECT_EQ(a.Message(), c.message);
    // Reading again after each case also guards the next one, since the cases share one database
    // and expect the starting values.
    EXPECT_EQ(read(), before) << "nothing may be written";
  }
}

// Values are set one after the other on a copy, and the untouched row is the original. For row 1,
// type "5" with a null parameter gives an update from type "2" with 2 to type "5" with null;
// fields not named keep what the packet holds.
DeltaPacket ChangeSubgroup(const DataPacket& p, std::size_t row,
                           std::vector<std::pair<const char*, Variant>> values) {
  PacketRow now = p.Rows[row];
  for (auto& [field, v] : values) now = With(p, now, field, v);
  return DeltaOf(p, {UpdateOf(p.Rows[row], now)});
}

TEST_P(Applies, SubgroupRulesRefuseWhatTheScreenCannotSend) {
  const std::string fixed = "Sub-grupo 0000000002 do serviço 0000000101: ";
  const std::string loading = "Sub-grupo 0000000004 do serviço 0000000101: ";
  const std::string perPax = "Sub-grupo 0000000001 do serviço 0000000101: ";
  // Row 1 starts as type "2" with 2, and that 2 stays unless the case changes it: setting type "3"
  // alone is refused because of it. A null type is reported like an empty one, and numbers in
  // messages use a decimal comma.
  const std::vector<RefusalCase> cases{
      {"type outside 1 to 5", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"IDPROPSGPROD", "6"}}); },
       fixed + "tipo de proporção \"6\" inválido; deve ser de \"1\" a \"5\"."},
      {"empty type", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"IDPROPSGPROD", ""}}); },
       fixed + "tipo de proporção \"\" inválido; deve ser de \"1\" a \"5\"."},
      {"null type", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"IDPROPSGPROD", Variant()}}); },
       fixed + "tipo de proporção \"\" inválido; deve ser de \"1\" a \"5\"."},
      {"fixed proportion without its quantity",
       [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"CONFIGSUBGRUPO", Variant()}}); },
       fixed + "Quantidade deve ser informada."},
      {"fixed quantity without its quantity",
       [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"IDPROPSGPROD", "5"}, {"CONFIGSUBGRUPO", Variant()}}); },
       fixed + "Quantidade deve ser informada."},
      {"loading without its value",
       [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"IDPROPSGPROD", "4"}, {"CONFIGSUBGRUPO", Variant()}}); },
       fixed + "Valor de Loading deve ser informado."},
      // 1:0 loads nothing sensible, and no count of items is below zero.
      {"fixed proportion of zero", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"CONFIGSUBGRUPO", 0.0}}); },
       fixed + "Proporção fixa deve ser maior que zero (0)."},
      {"fixed proportion below zero",
       [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"CONFIGSUBGRUPO", -4.0}}); },
       fixed + "Proporção fixa deve ser maior que zero (-4)."},
      {"fixed quantity below zero",
       [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"IDPROPSGPROD", "5"}, {"CONFIGSUBGRUPO", -0.5}}); },
       fixed + "Quantidade fixa não pode ser negativa (-0,5)."},
      {"loading above 100", [](const DataPacket& p) { return ChangeSubgroup(p, 3, {{"CONFIGSUBGRUPO", 100.5}}); },
       loading + "Valor de Loading deve estar entre 0 e 100 (100,5)."},
      {"loading below 0", [](const DataPacket& p) { return ChangeSubgroup(p, 3, {{"CONFIGSUBGRUPO", -1.0}}); },
       loading + "Valor de Loading deve estar entre 0 e 100 (-1)."},
      {"one per passenger takes no parameter",
       [](const DataPacket& p) { return ChangeSubgroup(p, 0, {{"CONFIGSUBGRUPO", 3.0}}); },
       perPax + "a proporção \"1\" não leva valor de configuração (3)."},
      {"variable proportion takes no parameter",
       [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"IDPROPSGPROD", "3"}}); },
       fixed + "a proporção \"3\" não leva valor de configuração (2)."},
      {"a shown field", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"NMPRODUTO", "Outro"}}); },
       fixed + "o campo NMPRODUTO não pode ser alterado."},
      {"a carried field", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"QTSUBGRUPPROD", 1.0}}); },
       fixed + "o campo QTSUBGRUPPROD não pode ser alterado."},
      {"a key field", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"CDSUBGRUPO", "0000000009"}}); },
       fixed + "o campo-chave CDSUBGRUPO não pode ser alterado."},
      {"the flight date", [](const DataPacket& p) { return ChangeSubgroup(p, 1, {{"DTVOO", Variant(Day(11))}}); },
       fixed + "o campo-chave DTVOO não pode ser alterado."},
      {"an inserted row",
       [](const DataPacket& p) { return DeltaOf(p, {{ChangeOp::Insert, {}, p.Rows[1]}}); },
       fixed + "inclusão de sub-grupo não é permitida."},
      {"a deleted row",
       [](const DataPacket& p) { return DeltaOf(p, {{ChangeOp::Delete, p.Rows[1], {}}}); },
       fixed + "exclusão de sub-grupo não é permitida."},
  };
  ExpectRefusals("SetSubGrupo", cases, [this] { return SubGrupos(); },
                 [this](const char* method, DeltaPacket d) { return Apply(method, std::move(d)); });
}

TEST_P(Applies, SubgroupParametersAtTheEdgesAreAccepted) {
  struct Accepted {
    std::size_t row;
    const char* type;
    Variant config;
  };
  // Both ends of a loading, 0 and 100, are allowed. A fixed proportion must exceed zero but may be
  // a fraction, while a fixed quantity may be zero. Types "1" and "3" take no parameter, so theirs
  // is cleared in the same update.
  const std::vector<Accepted> cases{
      {3, "4", 0.0}, {3, "4", 100.0}, {1, "2", 0.5}, {1, "2", 1.0}, {4, "5", 0.0},
      {1, "1", Variant()}, {1, "3", Variant()}};
  for (const Accepted& c : cases) {
    SCOPED_TRACE(std::string(c.type));
    // The accepted cases build on one another, so the originals must be read afresh each round.
    // Row 1 holds 0.5 when its second case starts; a delta still claiming 2 would meet the
    // concurrency error.
    const DataPacket before = SubGrupos();
    const RpcAnswer a = Apply(
        "SetSubGrupo", ChangeSubgroup(before, c.row, {{"IDPROPSGPROD", c.type}, {"CONFIGSUBGRUPO", c.config}}));
    EXPECT_EQ(a.Status(), "ok") << a.Raw;
    EXPECT_EQ(SubGrupos().Rows[c.row][before.FieldIndex("CONFIGSUBGRUPO")], c.config);
  }
}

// A field the delta leaves out keeps its stored value, and the rules judge that value.
TEST_P(Applies, RulesJudgeTheStoredValueOfAFieldTheDeltaLeavesOut) {
  const std::string fixed = "Sub-grupo 0000000002 do serviço 0000000101: ";
  const std::string loading = "Sub-grupo 0000000004 do serviço 0000000101: ";
  const std::string perPax = "Sub-grupo 0000000001 do serviço 0000000101: ";
  // Returns a builder that runs later, so row and type are captured by copy; references to these
  // parameters would dangle by then. Without takes the parameter field out of the delta, which
  // differs from sending it as null: left out means keep the stored value, null means empty it.
  auto typeOnly = [](std::size_t row, const char* type) {
    return [=](const DataPacket& p) {
      return Without(ChangeSubgroup(p, row, {{"IDPROPSGPROD", type}}), "CONFIGSUBGRUPO");
    };
  };
  // The mirror case: the type is left out, so the stored type decides which rule applies to the
  // new parameter.
  auto configOnly = [](std::size_t row, Variant config) {
    return [=](const DataPacket& p) {
      return Without(ChangeSubgroup(p, row, {{"CONFIGSUBGRUPO", config}}), "IDPROPSGPROD");
    };
  };
  // The expected messages quote values the delta never sent. Row 3 turned to type "1" is refused
  // for its stored 50, and row 0 turned to type "2" lacks a quantity because its stored parameter
  // is null.
  const std::vector<RefusalCase> cases{
      {"loading turned one per passenger keeps its 50",
       typeOnly(3, "1"), loading + "a proporção \"1\" não leva valor de configuração (50)."},
      {"fixed proportion turned variable keeps its 2",
       typeOnly(1, "3"), fixed + "a proporção \"3\" não leva valor de configuração (2)."},
      {"one per passenger turned fixed has no quantity",
       typeOnly(0, "2"), perPax + "Quantidade deve ser informada."},
      {"one per passenger turned loading has no value",
       typeOnly(0, "4"), perPax + "Valor de Loading deve ser informado."},
      {"a loading above 100 on a stored loading", configOnly(3, 150.0),
       loading + "Valor de Loading deve estar entre 0 e 100 (150)."},
      {"a parameter on a stored one per passenger", configOnly(0, 3.0),
       perPax + "a proporção \"1\" não leva valor de configuração (3)."},
      {"no quantity on a stored fixed proportion", configOnly(1, Variant()),
       fixed + "Quantidade deve ser informada."},
  };
  ExpectRefusals("SetSubGrupo", cases, [this] { return SubGrupos(); },
                 [this](const char* method, DeltaPacket d) { return Apply(method, std::move(d)); });

  const std::vector<RefusalCase> rangeCases{
      {"a quantity not whole on a range whose final count is left out",
       [](const DataPacket& p) {
         // The message still names the range 0 to 50, so the 50 must come from the stored row.
         return Without(DeltaOf(p, {UpdateOf(p.Rows[0], With(p, p.Rows[0], "QTSUBGRUPO", 2.5))}),
                        "QTPAXFIN");
       },
       "Faixa de 0 a 50 passageiros do sub-grupo 0000000003 do serviço 0000000101: a quantidade "
       "deve ser um número inteiro não negativo (2,5)."},
      {"a final count over the next range, the quantity left out",
       [](const DataPacket& p) {
         // The new final count 60 runs into the range starting at 51. The missing quantity is no
         // error here, because the stored one stands in for it.
         return Without(DeltaOf(p, {UpdateOf(p.Rows[0], With(p, p.Rows[0], "QTPAXFIN", 60.0))}),
                        "QTSUBGRUPO");
       },
       "Faixa de 0 a 60 passageiros do sub-grupo 0000000003 do serviço 0000000101: Já existe "
       "quantidade de subgrupos cadastrada para o intervalo de passageiros informado (faixa de 51 "
       "a 100)."},
      {"a new range without its final count",
       [](const DataPacket& p) {
         // The 120 in the row is dropped along with its field. An insert has no stored row to fall
         // back on, so the count is truly missing and shows as a question mark.
         return Without(DeltaOf(p, {{ChangeOp::Insert, {}, {"0000000101", "0000000003", 101.0, 120.0, 5.0}}}),
                        "QTPAXFIN");
       },
       "Faixa de 101 a ? passageiros do sub-grupo 0000000003 do serviço 0000000101: Quantidade "
       "final de passageiros deve ser informada."},
  };
  ExpectRefusals("SetPropVarSg", rangeCases, [this] { return Ranges(); },
                 [this](const char* method, DeltaPacket d) { return Apply(method, std::move(d)); });
}

TEST_P(Applies, AFieldLeftOutKeepsItsValueWhenTheRowStaysValid) {
  // One packet serves both applies below, since they change different rows and neither makes the
  // other's original stale.
  const DataPacket subgroups = SubGrupos();
  // Fixed proportion 2 turned fixed quantity: the quantity 2 stays and fits the new type.
  ASSERT_EQ(Apply("SetSubGrupo", Without(ChangeSubgroup(subgroups, 1, {{"IDPROPSGPROD", "5"}}),
                                         "CONFIGSUBGRUPO"))
                .Status(),
            "ok");
  // A new loading on a stored loading, the type left out.
  ASSERT_EQ(Apply("SetSubGrupo", Without(ChangeSubgroup(subgroups, 3, {{"CONFIGSUBGRUPO", 80.0}}),
                                         "IDPROPSGPROD"))
                .Status(),
            "ok");
  const DataPacket after = SubGrupos();
  const int type = subgroups.FieldIndex("IDPROPSGPROD"), config = subgroups.FieldIndex("CONFIGSUBGRUPO");
  EXPECT_EQ(after.Rows[1][type], Variant("5"));
  EXPECT_EQ(after.Rows[1][config], Variant(2.0));
  EXPECT_EQ(after.Rows[3][type], Variant("4"));
  EXPECT_EQ(after.Rows[3][config], Variant(80.0));

  const DataPacket ranges = Ranges();
  // With the final count left out, the stored 50 must stay, as the comparison of the whole row
  // shows.
  const RpcAnswer a = Apply(
      "SetPropVarSg",
      Without(DeltaOf(ranges, {UpdateOf(ranges.Rows[0], With(ranges, ranges.Rows[0], "QTSUBGRUPO", 77.0))}),
              "QTPAXFIN"));
  ASSERT_EQ(a.Status(), "ok") << a.Raw;
  EXPECT_EQ(Ranges().Rows[0], With(ranges, ranges.Rows[0], "QTSUBGRUPO", 77.0));
}

// The row must give its five values in the packet's field order, and the original is empty because
// nothing is stored yet.
DeltaPacket InsertRange(const DataPacket& p, PacketRow row) {
  return DeltaOf(p, {{ChangeOp::Insert, {}, std::move(row)}});
}

TEST_P(Applies, RangeRulesRefuseBadBoundsAndAnyOverlap) {
  // Inclusive bounds make a single shared count an overlap: 100 to 120 meets 51 to 100, and 120 to
  // 150 meets 150 to 200. For 140 to 210 neither bound lies in a stored range, so a check of the
  // two ends alone would miss the enclosed 150 to 200.
  const std::vector<RefusalCase> cases{
      {"reversed bounds",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 130.0, 120.0, 5.0}); },
       "Faixa de 130 a 120 passageiros do sub-grupo 0000000003 do serviço 0000000101: Quantidade "
       "de passageiros inicial deve ser menor que quantidade de passageiros final."},
      {"negative count",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", -1.0, 120.0, 5.0}); },
       "Faixa de -1 a 120 passageiros do sub-grupo 0000000003 do serviço 0000000101: a quantidade "
       "inicial de passageiros deve ser um número inteiro não negativo (-1)."},
      {"count not whole",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 101.0, 120.5, 5.0}); },
       "Faixa de 101 a 120,5 passageiros do sub-grupo 0000000003 do serviço 0000000101: a quantidade "
       "final de passageiros deve ser um número inteiro não negativo (120,5)."},
      {"quantity below zero",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 101.0, 120.0, -1.0}); },
       "Faixa de 101 a 120 passageiros do sub-grupo 0000000003 do serviço 0000000101: a quantidade "
       "deve ser um número inteiro não negativo (-1)."},
      {"quantity not whole",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 101.0, 120.0, 2.5}); },
       "Faixa de 101 a 120 passageiros do sub-grupo 0000000003 do serviço 0000000101: a quantidade "
       "deve ser um número inteiro não negativo (2,5)."},
      {"missing final count",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 101.0, Variant(), 5.0}); },
       "Faixa de 101 a ? passageiros do sub-grupo 0000000003 do serviço 0000000101: Quantidade "
       "final de passageiros deve ser informada."},
      {"missing quantity",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 101.0, 120.0, Variant()}); },
       "Faixa de 101 a 120 passageiros do sub-grupo 0000000003 do serviço 0000000101: Quantidade "
       "deve ser informada."},
      {"a new range enclosing a stored one, both bounds outside every stored range",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 140.0, 210.0, 5.0}); },
       "Faixa de 140 a 210 passageiros do sub-grupo 0000000003 do serviço 0000000101: Já existe "
       "quantidade de subgrupos cadastrada para o intervalo de passageiros informado (faixa de 150 "
       "a 200)."},
      {"a new range sharing a bound",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 100.0, 120.0, 5.0}); },
       "Faixa de 100 a 120 passageiros do sub-grupo 0000000003 do serviço 0000000101: Já existe "
       "quantidade de subgrupos cadastrada para o intervalo de passageiros informado (faixa de 51 "
       "a 100)."},
      {"a new range ending on a stored range's start",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000003", 120.0, 150.0, 5.0}); },
       "Faixa de 120 a 150 passageiros do sub-grupo 0000000003 do serviço 0000000101: Já existe "
       "quantidade de subgrupos cadastrada para o intervalo de passageiros informado (faixa de 150 "
       "a 200)."},
      {"a stored range widened over the next",
       [](const DataPacket& p) {
         // The conflict reported is with the next range, 51 to 100, and not with the row's own
         // stored bounds, which 0 to 60 covers as well.
         return DeltaOf(p, {UpdateOf(p.Rows[0], With(p, p.Rows[0], "QTPAXFIN", 60.0))});
       },
       "Faixa de 0 a 60 passageiros do sub-grupo 0000000003 do serviço 0000000101: Já existe "
       "quantidade de subgrupos cadastrada para o intervalo de passageiros informado (faixa de 51 "
       "a 100)."},
      {"the initial count is a key",
       [](const DataPacket& p) {
         // The range 140 to 200 would overlap nothing, so the refusal is due to the key alone. The
         // message names the row by its stored start, 150.
         return DeltaOf(p, {UpdateOf(p.Rows[2], With(p, p.Rows[2], "QTPAXINI", 140.0))});
       },
       "Faixa de 150 a 200 passageiros do sub-grupo 0000000003 do serviço 0000000101: o "
       "campo-chave QTPAXINI não pode ser alterado."},
      {"a final count past 2^53 - 1, which no longer tells its neighbours apart",
       [](const DataPacket& p) {
         // This is 2^53. As a double it also stands for 2^53 + 1 after rounding, so counts from
         // here on could not be compared exactly.
         return InsertRange(p, {"0000000101", "0000000003", 201.0, 9007199254740992.0, 5.0});
       },
       "Faixa de 201 a 9,00719925474099E15 passageiros do sub-grupo 0000000003 do serviço "
       "0000000101: a quantidade final de passageiros deve ser no máximo 9007199254740991 "
       "(9,00719925474099E15)."},
      {"a subgroup that does not exist",
       [](const DataPacket& p) { return InsertRange(p, {"0000000101", "0000000077", 1.0, 2.0, 5.0}); },
       "Faixa de 1 a 2 passageiros do sub-grupo 0000000077 do serviço 0000000101: sub-grupo não "
       "cadastrado."},
  };
  ExpectRefusals("SetPropVarSg", cases, [this] { return Ranges(); },
                 [this](const char* method, DeltaPacket d) { return Apply(method, std::move(d)); });
}

TEST_P(Applies, TheLargestExactCountIsAccepted) {
  const DataPacket before = Ranges();
  // The counts 2^53 - 2 and 2^53 - 1 are both exact as doubles, and the quantity sits at the same
  // limit. The range lies far above 200, so no overlap hides the result.
  const RpcAnswer a = Apply(
      "SetPropVarSg", InsertRange(before, {"0000000101", "0000000003", 9007199254740990.0,
                                           9007199254740991.0, 9007199254740991.0}));
  ASSERT_EQ(a.Status(), "ok") << a.Raw;
  // The new range has the highest initial count and is therefore read back last.
  EXPECT_EQ(Ranges().Rows.back()[before.FieldIndex("QTPAXFIN")], Variant(9007199254740991.0));
}

TEST_P(Applies, DeltaFieldsMustBeThoseOfTheDataSet) {
  const DataPacket before = Ranges();
  const PacketRow row = before.Rows[0];

  // Starts from a valid change of the quantity to 1, so a server that skipped the bad field and
  // applied the rest would show up in the final comparison.
  DeltaPacket unknown = DeltaOf(before, {UpdateOf(row, With(before, row, "QTSUBGRUPO", 1.0))});
  unknown.Fields.push_back({"SENHA", FieldType::String, 10});
  for (DeltaChange& c : unknown.Changes) {
    // Values pair with the fields by position, so both rows grow along with the field list.
    // Otherwise the delta would be malformed in a second way.
    c.Old.push_back("x");
    c.New.push_back("y");
  }
  DeltaPacket missingKey = DeltaOf(before, {UpdateOf(row, With(before, row, "QTSUBGRUPO", 1.0))});
  // The first field is the key CDSERVICO; its value leaves both rows as well, to keep the rest
  // aligned.
  missingKey.Fields.erase(missingKey.Fields.begin());
  for (DeltaChange& c : missingKey.Changes) {
    c.Old.erase(c.Old.begin());
    c.New.erase(c.New.begin());
  }
  // The delta carries no changes, so the refusal must come from checking the field list itself and
  // not from a row's value.
  DeltaPacket wrongType = DeltaOf(before, {});
  wrongType.Fields[4].Type = FieldType::String;

  struct Case {
    const char* what;
    DeltaPacket delta;
    const char* message;
  };
  const std::vector<Case> cases{
      {"an unknown field", unknown, "Campo desconhecido no pacote de alterações: \"SENHA\"."},
      {"a key field missing", missingKey, "Campo-chave CDSERVICO ausente do pacote de alterações."},
      {"a field of another type", wrongType,
       "Campo QTSUBGRUPO do pacote de alterações com tipo string; esperado float."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RpcAnswer a = Apply("SetPropVarSg", c.delta);
    EXPECT_EQ(a.Message(), c.message) << a.Raw;
    EXPECT_EQ(Ranges(), before);
  }
}

}  // namespace
}  // namespace mac::testing
