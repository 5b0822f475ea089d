// Every statement the server runs on SQLite, as SQLite itself reports it while the nine
// methods and their applies run, finds its rows through an index: none reads the whole of a
// table that grows with the flights.
#include <gtest/gtest.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <mutex>
#include <regex>
#include <set>
#include <string>

#include "tests/appserver/CheckListFixture.h"
#include "tests/appserver/Deltas.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/support/TestServer.h"

namespace mac::testing {
namespace {

// The statements run on the server's sessions, by their text as prepared.
class StatementLog {
public:
  void Watch(soci::session& s) {
    auto* backend = static_cast<soci::sqlite3_session_backend*>(s.get_backend());
    sqlite_api::sqlite3_trace_v2(backend->conn_, SQLITE_TRACE_STMT, &StatementLog::Seen, this);
  }
  void Unwatch(soci::session& s) {
    auto* backend = static_cast<soci::sqlite3_session_backend*>(s.get_backend());
    sqlite_api::sqlite3_trace_v2(backend->conn_, 0, nullptr, nullptr);
  }
  std::set<std::string> Texts() {
    std::lock_guard lock(mutex_);
    return texts_;
  }

private:
  static int Seen(unsigned, void* self, void*, void* text) {
    auto* log = static_cast<StatementLog*>(self);
    const std::string sql = static_cast<const char*>(text);
    if (sql.rfind("--", 0) == 0) return 0;  // a trigger's statement
    std::lock_guard lock(log->mutex_);
    log->texts_.insert(sql);
    return 0;
  }
  std::mutex mutex_;
  std::set<std::string> texts_;
};

// Tables whose rows grow with the flights, by name or by the alias the reads give them; the
// airlines, classes and products stay few.
const std::regex kFullScan(
    R"(^SCAN (VOO|TRECHO_VOO|SERVICO_TRECHO|SUBGRUPO_SERVICO|PROPVAR_SUBGRUPO|[VTSG])\b)");

TEST(QueryPlans, NoStatementOfTheServerScansAGrowingTable) {
  TestServerOptions options;
  options.Threads = 2;
  TestServer server(kCheckListFixture, options);
  StatementLog log;
  for (std::size_t i = 0; i <= options.Threads; ++i) log.Watch(server.Database().Pool().at(i));

  RpcTestClient client(server.Port());
  const TDateTime day = Day(10);
  for (const char* code : {"AZL", "T"}) {
    EXPECT_EQ(client.Call("GetCompanhia", {"0001", Variant(day), code}).Status(), "ok");
  }
  for (const char* nrvoo : {"4510", "T"})
    EXPECT_EQ(client.Call("GetPesqVoo", {"0001", "AZL", nrvoo, Variant(day)}).Status(), "ok");
  for (const char* cdtrecho : {"0001", "T"})
    EXPECT_EQ(client.Call("GetPesqTrecho", {"0001", "AZL", "4512", Variant(day), cdtrecho}).Status(), "ok");
  EXPECT_EQ(client.Call("GetServico", {"0001", "AZL", "4510", "0001", Variant(day)}).Status(), "ok");
  const DataPacket subgroups = client.Call("GetSubGrupo", kSubGrupoRead).Packet();
  EXPECT_EQ(client.Call("GetVdPax", {"0000000101", "0000000003", "75"}).Status(), "ok");
  const DataPacket ranges = client.Call("GetPropVarSg", kRangesRead).Packet();

  const RpcAnswer subgroup = client.Call(
      "SetSubGrupo", {AsDelta(DeltaOf(subgroups, {UpdateOf(subgroups.Rows[1], With(subgroups, subgroups.Rows[1], "CONFIGSUBGRUPO", 3.0))}))});
  EXPECT_EQ(subgroup.Status(), "ok") << subgroup.Raw;
  DeltaPacket d = NewRanges(ranges, "0000000101", "0000000003", 300, 1);
  d.Changes.push_back(UpdateOf(ranges.Rows[0], With(ranges, ranges.Rows[0], "QTPAXFIN", 49.0)));
  d.Changes.push_back({ChangeOp::Delete, ranges.Rows[2], {}});
  const RpcAnswer range = client.Call("SetPropVarSg", {AsDelta(std::move(d))});
  EXPECT_EQ(range.Status(), "ok") << range.Raw;
  EXPECT_EQ(client.Get("/health").Http, 200);
  for (std::size_t i = 0; i <= options.Threads; ++i) log.Unwatch(server.Database().Pool().at(i));

  soci::session plans(soci::sqlite3, server.DatabasePath());
  std::size_t planned = 0;
  for (const std::string& sql : log.Texts()) {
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

}  // namespace
}  // namespace mac::testing
