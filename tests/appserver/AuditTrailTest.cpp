// The audit trail on both backends: every change the two saves store writes one row in the same
// transaction, with who sent it as the host process named them (the platform's client sets the
// headers); a refused or rolled-back save writes none; a subgroup's history answers its rule's
// and its ranges' rows, newest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appserver/CallIdentity.h"
#include "platform/rpc/RpcClient.h"
#include "platform/text/PercentEncoding.h"
#include "tests/appserver/Backends.h"
#include "tests/appserver/Deltas.h"

namespace mac::testing {
namespace {

// Joins one audit row into a single text so a test can compare it whole. In SQL a NULL operand
// makes the whole concatenation NULL, so the four columns that may be empty are replaced with '-'.
// The first five have no such replacement and must hold a value.
constexpr const char* kTrailColumns =
    "NMPLANEJADOR || '|' || NMHOST || '|' || NMINSTANCIA || '|' || NMMETODO || '|' || NMTABELA"
    " || '|' || COALESCE(CDFILIAL, '-') || '|' || COALESCE(CDSUBGRUPO, '-') || '|'"
    " || COALESCE(DSANTES, '-') || '|' || COALESCE(DSDEPOIS, '-')";

// BackendTest gives each test a fresh database, so the counts taken over the whole table start
// from zero.
class AuditTrail : public BackendTest {
protected:
  // The platform's own client, as the host uses it, in the name of this caller.
  Variant Save(const std::string& method, DeltaPacket delta,
               const RpcCaller& caller = {"Maria José", "cozinha-01", "4242"}) {
    // The caller is fixed when the client is built, so each save makes its own client. That lets
    // one test save under several names against the same server, while client_ stays the caller
    // that gives no name.
    RpcClient client("127.0.0.1", server_->Port(), appserver::kModuleName, {}, {}, {}, caller);
    return client.Call(method, {AsDelta(std::move(delta))});
  }
  // The count comes back as text, hence the comparisons with "1" or "0". Without a condition it
  // counts the whole trail, which also catches rows nobody expected.
  std::string Trail(const std::string& where = "1 = 1") {
    return server_->QueryText("SELECT COUNT(*) FROM AUDITORIA WHERE " + where);
  }
  // The condition should match a single row. The tests pick it by table name or by a QTPAXINI
  // value that occurs once.
  std::string Row(const std::string& where) {
    return server_->QueryText(std::string("SELECT ") + kTrailColumns + " FROM AUDITORIA WHERE " + where);
  }
  // Deltas are built from these reads, so that the old values they carry match what is stored at
  // that moment.
  DataPacket Subgroups() { return client_->Call("GetSubGrupo", kSubGrupoRead).Packet(); }
  DataPacket Ranges() { return client_->Call("GetPropVarSg", kRangesRead).Packet(); }
};

TEST_P(AuditTrail, ASubgroupRuleSavedLeavesItsRowBeforeAndAfterWithWhoSavedIt) {
  const DataPacket g = Subgroups();
  const PacketRow& fixed = g.Rows[1];  // 0000000002, "Prop. Fixa" 1:2
  // CONFIGSUBGRUPO goes from 2 to 3. It is the only difference between the two JSON texts expected
  // below, which hold the full row and not just the changed field.
  const Variant saved =
      Save("SetSubGrupo", DeltaOf(g, {UpdateOf(fixed, With(g, fixed, "CONFIGSUBGRUPO", 3.0))}));
  EXPECT_EQ(saved["status"].AsString(), "ok");
  // Checked first, because the later query without a condition relies on there being a single row.
  EXPECT_EQ(Trail(), "1");
  EXPECT_EQ(
      Row("NMTABELA = 'SUBGRUPO_SERVICO'"),
      "Maria José|cozinha-01|4242|SetSubGrupo|SUBGRUPO_SERVICO|0001|0000000002|"
      R"({"CDFILIAL":"0001","CDCIA":"0010","NRVOO":"4510","DTVOO":"2026-03-10T00:00:00",)"
      R"("CDTRECHO":"0001","CDCLASSE":"0001","CDSERVICO":"0000000101","CDSUBGRUPO":"0000000002",)"
      R"("CDARVPROD":"2010002","VRPROPAXPROD":1.0,"VRLOADSGPROD":100.0,"QTSUBGRUPPROD":130.0,)"
      R"("CONFIGSUBGRUPO":2.0,"IDPROPSGPROD":"2"}|)"
      R"({"CDFILIAL":"0001","CDCIA":"0010","NRVOO":"4510","DTVOO":"2026-03-10T00:00:00",)"
      R"("CDTRECHO":"0001","CDCLASSE":"0001","CDSERVICO":"0000000101","CDSUBGRUPO":"0000000002",)"
      R"("CDARVPROD":"2010002","VRPROPAXPROD":1.0,"VRLOADSGPROD":100.0,"QTSUBGRUPPROD":130.0,)"
      R"("CONFIGSUBGRUPO":3.0,"IDPROPSGPROD":"2"})");
  // The leg's key is kept beside the row, for the reads; the time is UTC, of this call.
  EXPECT_EQ(server_->QueryText("SELECT NRVOO || ' ' || CDTRECHO || ' ' || CDCLASSE || ' ' || CDSERVICO"
                               " FROM AUDITORIA"),
            "4510 0001 0001 0000000101");
  EXPECT_EQ(server_->QueryText("SELECT COUNT(*) FROM AUDITORIA WHERE DTAUDITORIA > '2026-12-31'"), "1");
}

TEST_P(AuditTrail, RangesInsertedChangedAndDeletedLeaveOneRowEach) {
  const DataPacket r = Ranges();
  // One delta carries all three kinds of change: this insert of 300 to 301, the update of the
  // range starting at 0 (60 becomes 65) and the delete of the one starting at 150.
  DeltaPacket d = NewRanges(r, "0000000101", "0000000003", 300, 1);
  d.Changes.push_back(UpdateOf(r.Rows[0], With(r, r.Rows[0], "QTSUBGRUPO", 65.0)));
  d.Changes.push_back({ChangeOp::Delete, r.Rows[2], {}});
  EXPECT_EQ(Save("SetPropVarSg", std::move(d))["status"].AsString(), "ok");
  EXPECT_EQ(Trail(), "3");
  // A range belongs to a service and a subgroup and has no CDFILIAL, so that column is null and
  // shows as '-'.
  const std::string prefix = "Maria José|cozinha-01|4242|SetPropVarSg|PROPVAR_SUBGRUPO|-|0000000003|";
  // QTPAXINI is also a column of the trail, and its values 300, 0 and 150 tell the three rows
  // apart. An insert has nothing before it, so DSANTES is '-'.
  EXPECT_EQ(Row("QTPAXINI = 300"),
            prefix + R"(-|{"CDSERVICO":"0000000101","CDSUBGRUPO":"0000000003","QTPAXINI":300.0,)"
                     R"("QTPAXFIN":301.0,"QTSUBGRUPO":5.0})");
  EXPECT_EQ(Row("QTPAXINI = 0"),
            prefix + R"({"CDSERVICO":"0000000101","CDSUBGRUPO":"0000000003","QTPAXINI":0.0,)"
                     R"("QTPAXFIN":50.0,"QTSUBGRUPO":60.0}|)"
                     R"({"CDSERVICO":"0000000101","CDSUBGRUPO":"0000000003","QTPAXINI":0.0,)"
                     R"("QTPAXFIN":50.0,"QTSUBGRUPO":65.0})");
  // The reverse of the insert: a deleted range keeps its last values in DSANTES and has no
  // DSDEPOIS.
  EXPECT_EQ(Row("QTPAXINI = 150"),
            prefix + R"({"CDSERVICO":"0000000101","CDSUBGRUPO":"0000000003","QTPAXINI":150.0,)"
                     R"("QTPAXFIN":200.0,"QTSUBGRUPO":210.0}|-)");
}

TEST_P(AuditTrail, ARefusedOrRolledBackSaveWritesNoRow) {
  const DataPacket r = Ranges();
  // The first change alone would be stored; the second overlaps a stored range.
  DeltaPacket d = NewRanges(r, "0000000101", "0000000003", 300, 1);
  // 40 to 45 lies inside the stored range 0 to 50. The refusal must also undo the valid insert at
  // 300, together with any trail row written for it.
  d.Changes.push_back({ChangeOp::Insert, {}, PacketRow{"0000000101", "0000000003", 40.0, 45.0, 1.0}});
  EXPECT_EQ(Save("SetPropVarSg", std::move(d))["status"].AsString(), "error");
  // Another user changed the row meanwhile.
  const DataPacket g = Subgroups();
  server_->Execute("UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 7 WHERE CDSUBGRUPO = '0000000002'");
  // The delta still carries the old value 2 read into g, while the stored row now holds 7, so the
  // save is refused instead of overwriting the other change.
  EXPECT_EQ(Save("SetSubGrupo", DeltaOf(g, {UpdateOf(g.Rows[1], With(g, g.Rows[1], "CONFIGSUBGRUPO", 3.0))}))
                ["message"].AsString(),
            "Registro alterado ou excluído por outro usuário.");
  // One count covers both failed saves. It also shows that the direct UPDATE left no row: the
  // trail comes from the save methods, not from the database.
  EXPECT_EQ(Trail(), "0");
}

TEST_P(AuditTrail, ACallThatNamesNobodyIsRecordedAsUnknown) {
  const DataPacket g = Subgroups();
  // Goes through client_ instead of Save, so no planner, host or instance is named. The save must
  // still succeed, and each of the three columns falls back on its own.
  const RpcAnswer saved = client_->Call(
      "SetSubGrupo", {AsDelta(DeltaOf(g, {UpdateOf(g.Rows[1], With(g, g.Rows[1], "CONFIGSUBGRUPO", 3.0))}))});
  EXPECT_EQ(saved.Status(), "ok") << saved.Raw;
  EXPECT_EQ(server_->QueryText("SELECT NMPLANEJADOR || '|' || NMHOST || '|' || NMINSTANCIA FROM AUDITORIA"),
            "desconhecido|desconhecido|desconhecido");
}

TEST_P(AuditTrail, ASubgroupsHistoryHoldsItsRuleAndItsRangesNewestFirst) {
  const DataPacket g = Subgroups();
  const PacketRow& variable = g.Rows[2];  // 0000000003, "Prop. Variável"
  // The saves are asserted, not just expected, because the history below depends on each of them.
  // This one turns IDPROPSGPROD from 3 to 1.
  ASSERT_EQ(Save("SetSubGrupo", DeltaOf(g, {UpdateOf(variable, With(g, variable, "IDPROPSGPROD", "1"))}),
                 {"ana", "m1", "1"})["status"].AsString(), "ok");
  const DataPacket r = Ranges();
  // The second range, 51 to 100, gets the quantity 99. It is saved after ana's rule, so it must
  // come first in the history.
  ASSERT_EQ(Save("SetPropVarSg", DeltaOf(r, {UpdateOf(r.Rows[1], With(r, r.Rows[1], "QTSUBGRUPO", 99.0))}),
                 {"bia", "m2", "2"})["status"].AsString(), "ok");
  // Neither another subgroup's rule nor the same subgroup on another day belongs to it.
  server_->Execute("INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-11 00:00:00', '0001',"
                   " '0001', '0000000101', '0000000003', '2010003', 1, 100, 110, NULL, '3')");
  // GetSubGrupo takes its date as dd/mm/yyyy text, unlike GetHistoricoSubGrupo below, which is
  // given a date value.
  const DataPacket later = client_->Call("GetSubGrupo", {"0001", "0010", "4510", "0001", "0001",
                                                         "0000000101", "11/03/2026"}).Packet();
  ASSERT_EQ(Save("SetSubGrupo", DeltaOf(later, {UpdateOf(later.Rows[1], With(later, later.Rows[1], "IDPROPSGPROD", "1"))}),
                 {"caio", "m3", "3"})["status"].AsString(), "ok");
  // g was read before ana's save, but that save touched only Rows[2], so the old values of Rows[1]
  // still match the stored row.
  ASSERT_EQ(Save("SetSubGrupo", DeltaOf(g, {UpdateOf(g.Rows[1], With(g, g.Rows[1], "CONFIGSUBGRUPO", 4.0))}),
                 {"davi", "m4", "4"})["status"].AsString(), "ok");

  const RpcAnswer history = client_->Call(
      "GetHistoricoSubGrupo",
      {"0001", "0010", "4510", Variant(Day(10)), "0001", "0001", "0000000101", "0000000003"});
  const DataPacket& h = history.Packet();
  // Asserted so that the loop below cannot index past the fields.
  ASSERT_EQ(h.Fields.size(), 7u);
  // The order matters as well as the names: the checks at the end read DSANTES and DSDEPOIS by
  // position, 5 and 6.
  const std::vector<std::pair<const char*, FieldType>> fields{
      {"DTAUDITORIA", FieldType::DateTime}, {"NMPLANEJADOR", FieldType::String},
      {"NMMETODO", FieldType::String},      {"NMTABELA", FieldType::String},
      {"QTPAXINI", FieldType::Float},       {"DSANTES", FieldType::String},
      {"DSDEPOIS", FieldType::String}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(h.Fields[i].Name, fields[i].first);
    EXPECT_EQ(h.Fields[i].Type, fields[i].second);
  }
  // Four saves were stored, but caio's concerns another day and davi's another subgroup, so two
  // rows remain.
  EXPECT_EQ(TextColumn(h, "NMPLANEJADOR"), (std::vector<std::string>{"bia", "ana"}));
  EXPECT_EQ(TextColumn(h, "NMMETODO"), (std::vector<std::string>{"SetPropVarSg", "SetSubGrupo"}));
  // Only a range has a first passenger count; for the rule's row the field is null, not zero.
  EXPECT_EQ(Column(h, "QTPAXINI"), (std::vector<Variant>{51.0, Variant()}));
  EXPECT_EQ(h.Rows[0][6].AsString(),
            R"({"CDSERVICO":"0000000101","CDSUBGRUPO":"0000000003","QTPAXINI":51.0,"QTPAXFIN":100.0,"QTSUBGRUPO":99.0})");
  EXPECT_NE(h.Rows[1][5].AsString().find(R"("IDPROPSGPROD":"3")"), std::string::npos);
  EXPECT_NE(h.Rows[1][6].AsString().find(R"("IDPROPSGPROD":"1")"), std::string::npos);
}

// Runs the TEST_P tests above once for each backend. The CallIdentity test below needs no server
// and runs once.
MAC_ON_EVERY_BACKEND(AuditTrail);

// Two raw header values go in and three names come out, since the host header carries both host
// and instance, separated by a slash.
struct HeaderCase {
  const char* name;
  const char* planner;
  const char* host;
  const char* expectPlanner;
  const char* expectHost;
  const char* expectInstance;
};

TEST(CallIdentity, NamesArePercentDecodedUtf8AndAnythingElseIsUnknown) {
  // The limit is 100 characters, tested on both sides. The cases keep bare pointers into these
  // strings, so the strings must outlive them.
  const std::string tooLong(101, 'a');
  const std::string longest(100, 'a');
  // Each name is judged by itself: "%zz/1" loses the host but keeps instance 1. An encoded slash
  // belongs to the name, while a plain one separates host from instance. In "%C3%28" the escapes
  // are valid, but the second byte cannot continue the UTF-8 sequence the first one starts.
  const HeaderCase cases[] = {
      {"plain", "maria", "cozinha-01/4242", "maria", "cozinha-01", "4242"},
      {"encoded UTF-8 and a slash", "Jo%C3%A3o%20Silva", "a%2Fb/web%201", "João Silva", "a/b", "web 1"},
      {"absent", "", "", "desconhecido", "desconhecido", "desconhecido"},
      {"no instance", "maria", "cozinha", "maria", "cozinha", "desconhecido"},
      {"broken escape", "ma%2", "%zz/1", "desconhecido", "desconhecido", "1"},
      {"not UTF-8", "%C3%28", "m/%FF", "desconhecido", "m", "desconhecido"},
      {"a control character", "ana%0Abob", "m%00/1", "desconhecido", "desconhecido", "1"},
      {"100 characters", longest.c_str(), "m/1", longest.c_str(), "m", "1"},
      {"101 characters", tooLong.c_str(), "m/1", "desconhecido", "m", "1"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const appserver::CallIdentity who = appserver::IdentityFromHeaders(c.planner, c.host);
    EXPECT_EQ(who.Planner, c.expectPlanner);
    EXPECT_EQ(who.Host, c.expectHost);
    EXPECT_EQ(who.Instance, c.expectInstance);
  }
  // What the host sends reads back as it was.
  EXPECT_EQ(appserver::IdentityFromHeaders(PercentEncode("Zé d'Ávila/2"), HostHeaderValue({"", "pc/1", "x 9"})).Planner,
            "Zé d'Ávila/2");
  // The host's own slash must be sent encoded, or "pc/1" would be split into host "pc" and
  // instance "1/x 9".
  EXPECT_EQ(appserver::IdentityFromHeaders("", HostHeaderValue({"", "pc/1", "x 9"})).Host, "pc/1");
}

}  // namespace
}  // namespace mac::testing
