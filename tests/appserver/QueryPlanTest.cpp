// The statements the server runs on SQLite, as SQLite itself reports them while the nine
// methods and their applies run: each finds its rows through an index (none reads the whole of
// a table that grows with the flights), each is prepared once per session, and a database made
// before the indexes gains them when init-db runs on it.
#include <gtest/gtest.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <map>
#include <mutex>
#include <regex>
#include <string>

#include "appserver/Schema.h"
#include "tests/support/CheckListFixture.h"
#include "tests/appserver/Deltas.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/support/TestServer.h"

namespace mac::testing {
namespace {

sqlite_api::sqlite3* Handle(soci::session& s) {
  return static_cast<soci::sqlite3_session_backend*>(s.get_backend())->conn_;
}

// The statements run on the server's sessions, by their text as prepared, with the most runs
// one prepared statement of that text had before.
class StatementLog {
public:
  explicit StatementLog(TestServer& server, std::size_t sessions) : server_(server), sessions_(sessions) {
    for (std::size_t i = 0; i < sessions_; ++i)
      sqlite_api::sqlite3_trace_v2(Handle(server_.Database().Pool().at(i)), SQLITE_TRACE_STMT,
                                   &StatementLog::Seen, this);
  }
  ~StatementLog() {
    for (std::size_t i = 0; i < sessions_; ++i)
      sqlite_api::sqlite3_trace_v2(Handle(server_.Database().Pool().at(i)), 0, nullptr, nullptr);
  }
  std::map<std::string, int> Runs() {
    std::lock_guard lock(mutex_);
    return runs_;
  }

private:
  static int Seen(unsigned, void* self, void* statement, void* text) {
    auto* log = static_cast<StatementLog*>(self);
    const std::string sql = static_cast<const char*>(text);
    if (sql.rfind("--", 0) == 0) return 0;  // a trigger's statement
    const int before = sqlite_api::sqlite3_stmt_status(
        static_cast<sqlite_api::sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_RUN, 0);
    std::lock_guard lock(log->mutex_);
    int& most = log->runs_[sql];
    most = std::max(most, before);
    return 0;
  }
  TestServer& server_;
  std::size_t sessions_;
  std::mutex mutex_;
  std::map<std::string, int> runs_;
};

// Every method (the planners' reads too), the lookups with and without "T", and an apply of
// each kind of change.
void CallEveryMethod(RpcTestClient& client, double rangeFrom) {
  const TDateTime day = Day(10);
  for (const char* code : {"AZL", "T"})
    EXPECT_EQ(client.Call("GetCompanhia", {"0001", Variant(day), code}).Status(), "ok");
  for (const char* nrvoo : {"4510", "T"})
    EXPECT_EQ(client.Call("GetPesqVoo", {"0001", "AZL", nrvoo, Variant(day)}).Status(), "ok");
  for (const char* cdtrecho : {"0001", "T"})
    EXPECT_EQ(client.Call("GetPesqTrecho", {"0001", "AZL", "4512", Variant(day), cdtrecho}).Status(), "ok");
  EXPECT_EQ(client.Call("GetServico", {"0001", "AZL", "4510", "0001", Variant(day)}).Status(), "ok");
  const DataPacket subgroups = client.Call("GetSubGrupo", kSubGrupoRead).Packet();
  EXPECT_EQ(client.Call("GetVdPax", {"0000000101", "0000000003", "75"}).Status(), "ok");
  const DataPacket ranges = client.Call("GetPropVarSg", kRangesRead).Packet();
  EXPECT_EQ(client.Call("GetAlcanceFaixas", kRangesRead).Status(), "ok");
  for (const char* cdservico : {"0000000101", "T"}) {
    EXPECT_EQ(client.Call("GetSubGrupoDatas", {"0001", "0010", "4510", "0001", Variant(day), Variant(Day(11)), cdservico})
                  .Status(),
              "ok");
    EXPECT_EQ(client.Call("GetSubGrupoVoo", {"0001", "0010", "4510", Variant(day), cdservico}).Status(), "ok");
  }

  const PacketRow& fixed = subgroups.Rows[1];
  const double quantity = fixed[subgroups.FieldIndex("CONFIGSUBGRUPO")].AsFloat() + 1;
  const RpcAnswer subgroup = client.Call(
      "SetSubGrupo", {AsDelta(DeltaOf(subgroups, {UpdateOf(fixed, With(subgroups, fixed, "CONFIGSUBGRUPO", quantity))}))});
  EXPECT_EQ(subgroup.Status(), "ok") << subgroup.Raw;
  // A new range, a range changed and a range deleted: the last stored one, added the round before
  // or, the first time, the fixture's.
  DeltaPacket d = NewRanges(ranges, "0000000101", "0000000003", rangeFrom, 1);
  const PacketRow& first = ranges.Rows[0];
  const double fin = first[ranges.FieldIndex("QTPAXFIN")].AsFloat() - 1;
  d.Changes.push_back(UpdateOf(first, With(ranges, first, "QTPAXFIN", fin)));
  d.Changes.push_back({ChangeOp::Delete, ranges.Rows.back(), {}});
  const RpcAnswer range = client.Call("SetPropVarSg", {AsDelta(std::move(d))});
  EXPECT_EQ(range.Status(), "ok") << range.Raw;
  // The trail the saves wrote, as the module's history reads it.
  const RpcAnswer history = client.Call(
      "GetHistoricoSubGrupo", {"0001", "0010", "4510", Variant(day), "0001", "0001", "0000000101", "0000000003"});
  EXPECT_EQ(history.Packet().Rows.empty(), false) << history.Raw;
}

// Tables whose rows grow with the flights, by name or by the alias the reads give them; the
// airlines, classes and products stay few.
const std::regex kFullScan(
    R"(^SCAN (VOO|TRECHO_VOO|SERVICO_TRECHO|SUBGRUPO_SERVICO|PROPVAR_SUBGRUPO|AUDITORIA|[VTSG])\b)");

TEST(Statements, NoneScansAGrowingTable) {
  TestServerOptions options;
  options.Threads = 2;
  TestServer server(kCheckListFixture, options);
  std::map<std::string, int> runs;
  {
    StatementLog log(server, options.Threads + 1);
    RpcTestClient client(server.Port());
    CallEveryMethod(client, 300);
    EXPECT_EQ(client.Get("/ready").Http, 200);
    runs = log.Runs();
  }

  soci::session plans(soci::sqlite3, server.DatabasePath());
  std::size_t planned = 0;
  for (const auto& [sql, ignored] : runs) {
    if (!std::regex_search(sql, std::regex(R"(^\s*(SELECT|INSERT|UPDATE|DELETE))"))) continue;
    ++planned;
    soci::rowset<soci::row> rows = plans.prepare << "EXPLAIN QUERY PLAN " + sql;
    for (const soci::row& r : rows) {
      const std::string detail = r.get<std::string>(3);
      EXPECT_FALSE(std::regex_search(detail, kFullScan)) << sql << "\n" << detail;
    }
  }
  // The reads, the lookups of the applies and their writes.
  EXPECT_GE(planned, 12u);
}

TEST(Statements, EachIsPreparedOncePerSession) {
  TestServerOptions options;
  options.Threads = 1;  // calls one after another, on the first free session
  TestServer server(kCheckListFixture, options);
  constexpr int kRounds = 3;
  std::map<std::string, int> runs;
  {
    StatementLog log(server, options.Threads + 1);
    RpcTestClient client(server.Port());
    for (int round = 0; round < kRounds; ++round) CallEveryMethod(client, 300 + 10 * round);
    runs = log.Runs();
  }
  ASSERT_GE(runs.size(), 14u);
  // A statement prepared anew for each call would never have run before.
  for (const auto& [sql, most] : runs) EXPECT_GE(most, kRounds - 1) << sql;
}

TEST(Statements, ADatabaseMadeBeforeTheIndexesGainsThemOnInitDb) {
  TestServer server(kCheckListFixture);
  const char* const kIndexes[] = {"SUBGRUPO_SERVICO_SUBGRUPO", "PROPVAR_SUBGRUPO_FIM"};
  for (const char* index : kIndexes) server.Execute(std::string("DROP INDEX ") + index);
  // Made before the schema had versions, too.
  server.Execute("DROP TABLE AUDITORIA");
  server.Execute("DROP TABLE VERSAO_ESQUEMA");
  appserver::CreateSchema(server.Database());
  for (const char* index : kIndexes)
    EXPECT_EQ(server.QueryText(std::string("SELECT name FROM sqlite_master WHERE type = 'index' AND name = '") +
                               index + "'"),
              index);
  RpcTestClient client(server.Port());
  EXPECT_EQ(client.Call("GetPropVarSg", kRangesRead).Packet().Rows.size(), 3u) << "the data stays";
}

}  // namespace
}  // namespace mac::testing
