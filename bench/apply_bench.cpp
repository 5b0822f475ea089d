// The database side of the application server: an apply's time against the number of its
// changes and against the size of the table it writes, and the server's memory around large
// read answers. SQLite in a temporary directory; the applies go through the remote data
// module as a call would, without HTTP. Apply times are wall-clock: how long a delta holds the
// write lock.
//   BM_ApplyNewRanges/C/T     C new passenger ranges in one delta, T rows already in the tables
//   BM_ApplyNewRangesPostgres/C/T  the same on a PostgreSQL cluster of the run's own (skipped
//                             without PostgreSQL's server programs)
//   BM_ApplySubgroupEdits/C/T C subgroup rows changed in one delta, T subgroup rows stored
//   BM_LargeAnswersMemory     four 19,000-row GetSubGrupo at once through the dispatch; the
//                             counters give the process's resident memory before, at the
//                             peak and after, in MiB
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "appserver/CallDispatch.h"
#include "appserver/Database.h"
#include "appserver/RemoteDataModule.h"
#include "appserver/Schema.h"
#include "platform/data/JsonWriter.h"
#include "tests/support/CheckListFixture.h"
#include "tests/appserver/PostgresCluster.h"

namespace {

using namespace mac;
using namespace mac::appserver;

constexpr std::size_t kAnswerRows = 19000;

// A database holding the tests' fixture and `rows` more rows in each of SUBGRUPO_SERVICO and
// PROPVAR_SUBGRUPO, none of them in the subgroup the ranges are added to.
struct Tables {
  // On SQLite in a directory of its own, or in the PostgreSQL database `url`.
  Tables(std::size_t rows, const std::string& url) {
    std::string address = url;
    if (address.empty()) {
      char pattern[] = "/tmp/mac-bench-apply-XXXXXX";
      dir = mkdtemp(pattern);
      address = "sqlite:" + dir + "/app.db";
    }
    db = std::make_unique<Database>(ParseDatabaseAddress(address), 6);
    CreateSchema(*db);
    RunSqlScript(*db, testing::kCheckListFixture);
    soci::session sql(db->Pool());
    Transaction tx(sql, db->Kind(), TransactionKind::Write);
    std::string g;
    double ini = 0;
    // The first rows are one large list of subgroups on TPB 1203's service (the memory runs
    // read it), the rest on AZL 4510's of 03-11.
    soci::statement subgroups =
        (sql.prepare << "INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', :cia, :voo, :dia, '0001', "
                        "'0001', '0000000101', :g, '2010001', 1, 100, 130, 50, '4')",
         soci::use(cia), soci::use(voo), soci::use(dia), soci::use(g));
    soci::statement ranges = (sql.prepare << "INSERT INTO PROPVAR_SUBGRUPO VALUES ('0000000201', "
                                             ":g, :ini, :fin, 1)",
                              soci::use(g), soci::use(ini), soci::use(fin));
    for (std::size_t i = 0; i < rows; ++i) {
      const bool large = i < kAnswerRows;
      cia = large ? "0020" : "0010";
      voo = large ? "1203" : "4510";
      dia = large ? "2026-03-10 14:30:00" : "2026-03-11 00:00:00";
      g = "S" + std::to_string(1000000 + i);
      subgroups.execute(true);
      g = std::to_string(1000000 + i / 100);
      ini = static_cast<double>(i % 100) * 10;
      fin = ini + 5;
      ranges.execute(true);
    }
    tx.Commit();
  }
  ~Tables() {
    db.reset();
    if (dir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  std::string dir;
  std::unique_ptr<Database> db;
  std::string cia, voo, dia;
  double fin = 0;
};

Tables& TablesOf(std::size_t rows) {
  static std::map<std::size_t, std::unique_ptr<Tables>> all;
  auto& t = all[rows];
  if (!t) t = std::make_unique<Tables>(rows, std::string());
  return *t;
}

// On PostgreSQL: null when no cluster could be started.
Tables* PostgresTablesOf(std::size_t rows) {
  static testing::PostgresCluster cluster;
  static std::map<std::size_t, std::unique_ptr<Tables>> all;
  auto& t = all[rows];
  if (!t) {
    const std::string url = cluster.FreshDatabase();
    if (url.empty()) return nullptr;
    t = std::make_unique<Tables>(rows, url);
  }
  return t.get();
}

const std::vector<PacketField>& RangeFields() {
  static const std::vector<PacketField> fields{{"CDSERVICO", FieldType::String, 10},
                                               {"CDSUBGRUPO", FieldType::String, 10},
                                               {"QTPAXINI", FieldType::Float, 0},
                                               {"QTPAXFIN", FieldType::Float, 0},
                                               {"QTSUBGRUPO", FieldType::Float, 0}};
  return fields;
}

Variant AsDelta(DeltaPacket d) { return Variant(std::make_shared<const DeltaPacket>(std::move(d))); }

void ApplyNewRanges(benchmark::State& state, Tables& t) {
  const auto changes = static_cast<std::size_t>(state.range(0));
  RemoteDataModule module(*t.db);
  DeltaPacket d{RangeFields(), {}};
  // Descending, so that every new range lies below the ones the delta already added.
  for (std::size_t i = 0; i < changes; ++i) {
    const double ini = 1000000.0 - 10.0 * static_cast<double>(i);
    d.Changes.push_back({ChangeOp::Insert, {}, {"0000000101", "0000000003", ini, ini + 5, 5.0}});
  }
  const Variant delta = AsDelta(std::move(d));
  for (auto _ : state) {
    const MethodResult r = module.Call(*RemoteDataModule::Find("SetPropVarSg"), {delta});
    if (!r.Ok) {
      state.SkipWithError(r.Message.c_str());
      break;
    }
    state.PauseTiming();
    RunSqlScript(*t.db, "DELETE FROM PROPVAR_SUBGRUPO WHERE QTPAXINI >= 1000");
    state.ResumeTiming();
  }
  state.counters["us_per_change"] = benchmark::Counter(
      static_cast<double>(changes) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_ApplyNewRanges(benchmark::State& state) {
  ApplyNewRanges(state, TablesOf(static_cast<std::size_t>(state.range(1))));
}

void BM_ApplyNewRangesPostgres(benchmark::State& state) {
  Tables* t = PostgresTablesOf(static_cast<std::size_t>(state.range(1)));
  if (!t) {
    state.SkipWithError("no PostgreSQL cluster");
    return;
  }
  ApplyNewRanges(state, *t);
}
BENCHMARK(BM_ApplyNewRangesPostgres)
    ->ArgsProduct({{500, 5000, 10000}, {0, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

BENCHMARK(BM_ApplyNewRanges)
    ->ArgsProduct({{500, 5000, 10000}, {0, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

const std::vector<PacketField>& SubgroupFields() {
  static const std::vector<PacketField> fields{
      {"CDFILIAL", FieldType::String, 4},      {"CDCIA", FieldType::String, 4},
      {"NRVOO", FieldType::String, 5},         {"CDTRECHO", FieldType::String, 4},
      {"CDCLASSE", FieldType::String, 4},      {"DTVOO", FieldType::DateTime, 0},
      {"CDSERVICO", FieldType::String, 10},    {"CDSUBGRUPO", FieldType::String, 10},
      {"CONFIGSUBGRUPO", FieldType::Float, 0}, {"IDPROPSGPROD", FieldType::String, 1}};
  return fields;
}

void BM_ApplySubgroupEdits(benchmark::State& state) {
  const auto changes = static_cast<std::size_t>(state.range(0));
  Tables& t = TablesOf(static_cast<std::size_t>(state.range(1)));
  RemoteDataModule module(*t.db);
  const TDateTime day = testing::Day(10, 14, 30);
  // Each run sets the loading the other way, so that every change finds its original; an even
  // number of runs leaves the rows as they were for the next case.
  double from = 50, to = 60;
  for (auto _ : state) {
    state.PauseTiming();
    DeltaPacket d{SubgroupFields(), {}};
    for (std::size_t i = 0; i < changes; ++i) {
      PacketRow old{"0001", "0020", "1203", "0001", "0001", Variant(day), "0000000101",
                    "S" + std::to_string(1000000 + i), from, "4"};
      PacketRow now = old;
      now[8] = to;
      d.Changes.push_back({ChangeOp::Update, std::move(old), std::move(now)});
    }
    const Variant delta = AsDelta(std::move(d));
    state.ResumeTiming();
    const MethodResult r = module.Call(*RemoteDataModule::Find("SetSubGrupo"), {delta});
    if (!r.Ok) {
      state.SkipWithError(r.Message.c_str());
      break;
    }
    std::swap(from, to);
  }
  state.counters["us_per_change"] = benchmark::Counter(
      static_cast<double>(changes) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ApplySubgroupEdits)
    ->ArgsProduct({{500, 5000, 10000}, {100000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void BM_LargeAnswersMemory(benchmark::State& state) {
  Tables& t = TablesOf(100000);
  CallDispatch dispatch(*t.db, {}, {});
  JsonWriter w;
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Integer(1).Key("method").String(
      "GetSubGrupo");
  w.Key("params").BeginArray();
  for (const char* p : {"0001", "0020", "1203", "0001", "0001", "0000000101", "10/03/2026 14:30:00"})
    w.String(p);
  w.EndArray().EndObject();
  const std::string request = w.Take();
  const double before = ResidentMiB();
  double peak = before;
  std::mutex peakMutex;
  for (auto _ : state) {
    std::vector<std::thread> callers;
    std::atomic<std::size_t> answered{0};
    for (int i = 0; i < 4; ++i)
      callers.emplace_back([&] {
        const CallAnswer a = dispatch.Dispatch(request, {}, CallDispatch::Clock::now() + std::chrono::seconds(30));
        if (a.Outcome == "ok") answered += a.Body.size();
        const double now = ResidentMiB();
        std::lock_guard lock(peakMutex);
        peak = std::max(peak, now);
      });
    for (std::thread& c : callers) c.join();
    if (answered == 0) state.SkipWithError("the large read failed");
  }
  state.counters["rss_before_MiB"] = before;
  state.counters["rss_peak_MiB"] = peak;
  state.counters["rss_after_MiB"] = ResidentMiB();
}
BENCHMARK(BM_LargeAnswersMemory)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
