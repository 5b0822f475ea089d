// A large read answer, from the database to the client's data set: the server making the
// answer of a GetSubGrupo of 1,000 rows (MAC_BENCH_ANSWER_ROWS) against simdjson's parse of that answer, and the whole
// remote read over loopback against SQLite's own C API reading the same rows plus simdjson's
// parse of the answer. Each ratio is taken against references timed in the same run.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/DemoData.h"
#include "appserver/JsonRpc.h"
#include "appserver/PacketLayouts.h"
#include "appserver/PacketTextWriter.h"
#include "appserver/RemoteDataModule.h"
#include "appserver/Schema.h"
#include "appserver/SqlTime.h"
#include "host/NetConnection.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/text/Convert.h"
#include "bench/BenchTiming.h"
#include "server/RemoteRead.h"

namespace {

using namespace mac;
using namespace mac::appserver;
using mac::bench::MeanSeconds;
using mac::bench::ParseOnce;
using mac::bench::SecondsPerIteration;

// The answer's rows: MAC_BENCH_ANSWER_ROWS, 1,000 by default (20,000 is the server's cap).
const int kSubGroups = [] {
  const char* rows = std::getenv("MAC_BENCH_ANSWER_ROWS");
  return rows && std::atoi(rows) > 0 ? std::atoi(rows) : 1000;
}();

// The query GetSubGrupo runs, for SQLite's own reading of the rows.
constexpr const char* kSubGrupoQuery =
    "SELECT G.CDFILIAL, G.CDCIA, G.NRVOO, G.CDTRECHO, G.CDCLASSE, G.DTVOO, G.CDSERVICO,"
    "       G.CDSUBGRUPO, G.CDARVPROD, P.NMPRODUTO, G.VRPROPAXPROD, G.VRLOADSGPROD,"
    "       G.QTSUBGRUPPROD, G.CONFIGSUBGRUPO, G.IDPROPSGPROD"
    "  FROM SUBGRUPO_SERVICO G LEFT JOIN PRODUTO P ON P.CDARVPROD = G.CDARVPROD"
    " WHERE G.CDFILIAL = ? AND G.CDCIA = ? AND G.NRVOO = ?"
    "   AND G.CDTRECHO = ? AND G.CDCLASSE = ? AND G.CDSERVICO = ?"
    "   AND G.DTVOO = ?"
    " ORDER BY G.CDSUBGRUPO";

// The demo database with one service row given a thousand subgroups, and a server over it.
struct BigService {
  BigService() {
    char pattern[] = "/tmp/mac-bench-answer-XXXXXX";
    dir = mkdtemp(pattern);
    file = dir + "/app.db";
    db = std::make_unique<Database>(ParseDatabaseAddress("sqlite:" + file), 4);
    CreateSchema(*db);
    LoadDemoData(*db, mac::Date());
    {
      Database::Lease lease(*db);
      soci::session& sql = lease.Session();
      std::string product;
      sql << "SELECT CDFILIAL, CDCIA, NRVOO, CDTRECHO, CDCLASSE, CDSERVICO, DTVOO, CDARVPROD"
             " FROM SERVICO_TRECHO ORDER BY CDFILIAL, CDCIA, NRVOO, DTVOO LIMIT 1",
          soci::into(key[0]), soci::into(key[1]), soci::into(key[2]), soci::into(key[3]),
          soci::into(key[4]), soci::into(key[5]), soci::into(key[6]), soci::into(product);
      soci::transaction tx(sql);
      sql << "DELETE FROM SUBGRUPO_SERVICO WHERE CDFILIAL = :a AND CDCIA = :b AND NRVOO = :c"
             " AND CDTRECHO = :d AND CDCLASSE = :e AND CDSERVICO = :f AND DTVOO = :g",
          soci::use(key[0]), soci::use(key[1]), soci::use(key[2]), soci::use(key[3]),
          soci::use(key[4]), soci::use(key[5]), soci::use(key[6]);
      std::string code, type;
      double perPax = 0, load = 0, quantity = 0, config = 0;
      soci::statement insert =
          (sql.prepare << "INSERT INTO SUBGRUPO_SERVICO (CDFILIAL, CDCIA, NRVOO, CDTRECHO, CDCLASSE,"
                          " CDSERVICO, DTVOO, CDSUBGRUPO, CDARVPROD, VRPROPAXPROD, VRLOADSGPROD,"
                          " QTSUBGRUPPROD, CONFIGSUBGRUPO, IDPROPSGPROD)"
                          " VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j, :k, :l, :m, :n)",
           soci::use(key[0]), soci::use(key[1]), soci::use(key[2]), soci::use(key[3]),
           soci::use(key[4]), soci::use(key[5]), soci::use(key[6]), soci::use(code),
           soci::use(product), soci::use(perPax), soci::use(load), soci::use(quantity),
           soci::use(config), soci::use(type));
      for (int i = 0; i < kSubGroups; ++i) {
        code = std::to_string(1000000000 + i);
        perPax = 0.25 * (i % 8), load = 1.5 + i % 3, quantity = 10 + i % 40, config = i % 100;
        type = std::to_string(1 + i % 5);
        insert.execute(true);
      }
      tx.commit();
    }
    ServerOptions options;
    options.Port = 0;
    options.Threads = 2;
    options.Log = [](std::string_view) {};
    server = std::make_unique<AppServer>(*db, options);
    port = server->Start();
    // The client sends the flight's date as the screen shows it.
    args = {key[0], key[1], key[2], key[3], key[4], key[5],
            Variant(DateTimeToStr(FromSqlTimestamp(key[6])))};
  }
  ~BigService() {
    server.reset();
    db.reset();
    std::filesystem::remove_all(dir);
  }

  std::string Answer() {
    RemoteDataModule module(*db);
    return RpcResultJson(Variant(1), module.Call(*RemoteDataModule::Find("GetSubGrupo"), args));
  }

  std::string dir, file;
  std::string key[7];  // filial, cia, voo, trecho, classe, servico, date as SQL text
  std::unique_ptr<Database> db;
  std::unique_ptr<AppServer> server;
  int port = 0;
  std::vector<Variant> args;
};

BigService& Big() {
  static BigService big;
  return big;
}

// SQLite's C API reading the rows of the answer, each column as the server needs it.
struct SqliteReader {
  SqliteReader() {
    BigService& big = Big();
    if (sqlite3_open_v2(big.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kSubGrupoQuery, -1, &st, nullptr) != SQLITE_OK)
      return;
    for (int i = 0; i < 7; ++i)
      sqlite3_bind_text(st, i + 1, big.key[i].data(), static_cast<int>(big.key[i].size()), SQLITE_STATIC);
  }
  ~SqliteReader() {
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  bool Read() {
    if (!st) return false;
    int rows = 0;
    std::size_t bytes = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < 15; ++c) {
        if (c >= 10 && c <= 13) {
          sum += sqlite3_column_double(st, c);
        } else {
          const unsigned char* text = sqlite3_column_text(st, c);
          bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
          benchmark::DoNotOptimize(text);
        }
      }
      ++rows;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
    return rows == kSubGroups;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
};

void BM_SqliteReadSubGrupos(benchmark::State& state) {
  SqliteReader reader;
  for (auto _ : state)
    if (!reader.Read()) state.SkipWithError("SQLite did not read the rows");
  state.SetItemsProcessed(state.iterations() * kSubGroups);
}
BENCHMARK(BM_SqliteReadSubGrupos)->Unit(benchmark::kMicrosecond);

void BM_SimdjsonParseAnswer(benchmark::State& state) {
  simdjson::padded_string text(Big().Answer());
  simdjson::dom::parser parser;
  for (auto _ : state)
    if (!ParseOnce(parser, text)) state.SkipWithError("parse failed");
  state.SetItemsProcessed(state.iterations() * kSubGroups);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonParseAnswer)->Unit(benchmark::kMicrosecond);

// The rows as the statement leaves them in its columns, read once.
std::vector<std::vector<StatementColumn>> FetchedRows() {
  SqliteReader reader;
  std::vector<std::vector<StatementColumn>> rows;
  while (reader.st && sqlite3_step(reader.st) == SQLITE_ROW) {
    std::vector<StatementColumn>& row = rows.emplace_back(SubGrupoLayout().size());
    for (std::size_t c = 0; c < row.size(); ++c) {
      const int column = static_cast<int>(c);
      if (sqlite3_column_type(reader.st, column) == SQLITE_NULL) continue;
      row[c].ind = soci::i_ok;
      if (SubGrupoLayout()[c].Type == FieldType::Float)
        row[c].number = sqlite3_column_double(reader.st, column);
      else
        row[c].text = reinterpret_cast<const char*>(sqlite3_column_text(reader.st, column));
    }
  }
  return rows;
}

// The server's encoding alone: the answer's text written from rows already in the
// statement's columns. "vs_parse" is its time over simdjson's parse of that text.
void BM_EncodeAnswer(benchmark::State& state) {
  const std::vector<std::vector<StatementColumn>> rows = FetchedRows();
  auto encode = [&] {
    PacketTextWriter packet(SubGrupoLayout());
    for (const std::vector<StatementColumn>& row : rows) packet.Row(row);
    return RpcResultJson(Variant(1), MethodResult::Read(packet.Finish().Json));
  };
  simdjson::padded_string text(encode());
  if (text.size() != Big().Answer().size()) state.SkipWithError("the answer differs from the server's");
  simdjson::dom::parser parser;
  const double parse = MeanSeconds([&] { return ParseOnce(parser, text); });
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(encode());
  const double each = SecondsPerIteration(state, start);
  if (parse > 0) state.counters["vs_parse"] = each / parse;
  state.SetItemsProcessed(state.iterations() * kSubGroups);
}
BENCHMARK(BM_EncodeAnswer)->Unit(benchmark::kMicrosecond);

// The server's work for one call between the request read and the answer written: the
// method in its read transaction and the answer's text. "vs_parse" is its time over
// simdjson's parse of that text; "vs_sqlite" over SQLite's own reading of the rows.
void BM_ServerAnswer(benchmark::State& state) {
  BigService& big = Big();
  simdjson::padded_string text(big.Answer());
  simdjson::dom::parser parser;
  const double parse = MeanSeconds([&] { return ParseOnce(parser, text); });
  SqliteReader reader;
  const double sqlite = MeanSeconds([&] { return reader.Read(); });
  RemoteDataModule module(*big.db);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::string answer = RpcResultJson(Variant(1), module.Call(*RemoteDataModule::Find("GetSubGrupo"), big.args));
    if (answer.size() != text.size()) state.SkipWithError("the answer changed");
    benchmark::DoNotOptimize(answer);
  }
  const double each = SecondsPerIteration(state, start);
  if (parse > 0) state.counters["vs_parse"] = each / parse;
  if (sqlite > 0) state.counters["vs_sqlite"] = each / sqlite;
  state.SetItemsProcessed(state.iterations() * kSubGroups);
}
BENCHMARK(BM_ServerAnswer)->Unit(benchmark::kMicrosecond);

// The screen's remote read of the subgroups over loopback into its data set (persistent
// fields of the layout). "vs_reference" is its time over SQLite's reading of the rows plus
// simdjson's parse of the answer.
void BM_GetSubGrupoOverLoopback(benchmark::State& state) {
  BigService& big = Big();
  simdjson::padded_string text(big.Answer());
  simdjson::dom::parser parser;
  const double parse = MeanSeconds([&] { return ParseOnce(parser, text); });
  SqliteReader reader;
  const double sqlite = MeanSeconds([&] { return reader.Read(); });

  TComponent owner(nullptr);
  auto* net = new TNetConnection(&owner);
  net->SetHost("127.0.0.1");
  net->SetPort(big.port);
  net->SetServerName(kModuleName);
  net->Open();
  auto* cds = new TClientDataSet(&owner);
  for (const PacketField& pf : SubGrupoLayout()) {
    TField* f = pf.Type == FieldType::String     ? static_cast<TField*>(new TStringField(&owner))
                : pf.Type == FieldType::DateTime ? static_cast<TField*>(new TDateTimeField(&owner))
                                                 : static_cast<TField*>(new TFloatField(&owner));
    f->SetFieldName(pf.Name);
    f->SetSize(pf.Size);
    f->SetDataSet(cds);
  }
  const TReadArgs args = [&] { return big.args; };
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    RemoteReadUnguarded(*net, "GetSubGrupo", args, *cds);
    if (cds->RecordCount() != kSubGroups) state.SkipWithError("the read lost rows");
  }
  const double each = SecondsPerIteration(state, start);
  if (parse + sqlite > 0) state.counters["vs_reference"] = each / (parse + sqlite);
  state.SetItemsProcessed(state.iterations() * kSubGroups);
}
BENCHMARK(BM_GetSubGrupoOverLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
