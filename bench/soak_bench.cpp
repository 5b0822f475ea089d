// mac-appserver on PostgreSQL under a long mixed load, to see whether its rate holds: 16 clients
// on keep-alive connections, each making in turn eight GetServico reads and a passenger range
// added and removed again by SetPropVarSg (the planners' saves), for MAC_BENCH_SOAK_SECONDS
// (default 180). Every 10 seconds it prints the calls per second of those 10 seconds beside what
// PostgreSQL says of the range table (live and dead rows, its size and its indexes', the
// vacuums run on it) and the server's resident memory, so that a drift shows its cause.
// The cluster is the bench's own, on MAC_BENCH_DATABASE_CPUS (default 12-13); the server on
// MAC_BENCH_SERVER_CPUS (0-3), the clients on MAC_BENCH_CLIENT_CPUS (4-11).
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appserver/Database.h"
#include "appserver/DemoData.h"
#include "appserver/PacketLayouts.h"
#include "appserver/RemoteDataModule.h"
#include "appserver/Schema.h"
#include "bench/BenchSettings.h"
#include "platform/rpc/RpcClient.h"
#include "platform/text/Convert.h"
#include "tests/appserver/PostgresCluster.h"
#include "tests/cluster/CallLoad.h"
#include "tests/cluster/LocalCluster.h"
#include "tests/support/ChildProcess.h"

namespace {

using namespace mac;
using namespace mac::appserver;
using mac::bench::CpuSet;
using mac::bench::Setting;

// Pins this process, and the processes it starts after, to the cores of a list.
void PinTo(const std::string& list) {
  const cpu_set_t set = CpuSet(list);
  sched_setaffinity(0, sizeof set, &set);
}

long ResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

Variant AsDelta(DeltaPacket d) { return Variant(std::make_shared<const DeltaPacket>(std::move(d))); }

// One client's turn: eight reads, then a range of its own added and removed.
std::string Turn(RpcClient& client, const std::vector<Variant>& read, int self, long& turn) {
  const long n = turn++;
  if (n % 10 < 8) {
    const Variant r = client.Call("GetServico", read);
    return r["status"].AsString() == "ok" ? "" : r["message"].AsString();
  }
  const double from = 100000.0 + self * 10.0;
  const PacketRow row{"0000000101", "0000000003", from, from + 5.0, 5.0};
  DeltaPacket d{PropVarSgLayout(), {}};
  if (n % 10 == 8) d.Changes.push_back({ChangeOp::Insert, {}, row});
  else d.Changes.push_back({ChangeOp::Delete, row, {}});
  const Variant r = client.Call("SetPropVarSg", {AsDelta(std::move(d))});
  return r["status"].AsString() == "ok" ? "" : r["message"].AsString();
}

}  // namespace

int main() {
  const std::string clientCores = Setting("MAC_BENCH_CLIENT_CPUS", "4-11");
  PinTo(Setting("MAC_BENCH_DATABASE_CPUS", "12-13"));  // inherited by the cluster
  testing::PostgresCluster cluster;
  PinTo(clientCores);
  const std::string url = cluster.FreshDatabase();
  if (url.empty()) {
    std::fprintf(stderr, "no PostgreSQL cluster: %s\n", cluster.Reason().c_str());
    return 1;
  }
  Database db(ParseDatabaseAddress(url), 1);
  CreateSchema(db);
  const TDateTime today = mac::Date();
  LoadDemoData(db, today);

  const int port = testing::FreeLoopbackPort();
  testing::ChildProcess server({"/usr/bin/taskset", "-c", Setting("MAC_BENCH_SERVER_CPUS", "0-3"),
                                MAC_APPSERVER_PROGRAM, "serve", "--listen", "127.0.0.1:" + std::to_string(port),
                                "--db", url, "--threads", "8"},
                               "/dev/null");
  const std::vector<Variant> read{"0001", "AZL", "4512", "0002", Variant(today)};
  std::atomic<int> clients{0};
  {
    // Ready once a call answers.
    bool ready = false;
    std::string why;
    for (int i = 0; i < 500 && !ready; ++i) {
      try {
        RpcClient probe("127.0.0.1", port, kModuleName);
        ready = probe.Call("GetServico", read)["status"].AsString() == "ok";
      } catch (const std::exception& e) {
        why = e.what();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (!ready) {
      std::fprintf(stderr, "mac-appserver did not start: %s\n", why.c_str());
      return 1;
    }
  }
  testing::CallLoad load(
      16, [&] { return std::make_unique<RpcClient>("127.0.0.1", port, kModuleName); },
      [&](RpcClient& client) {
        thread_local const int self = clients++;
        thread_local long turn = 0;
        return Turn(client, read, self, turn);
      });

  const int seconds = std::atoi(Setting("MAC_BENCH_SOAK_SECONDS", "180").c_str());
  soci::session sql(db.Pool());
  std::printf("%6s %9s %9s %9s %10s %10s %8s %8s %9s  %s\n", "s", "calls/s", "live", "dead", "table_kB",
              "index_kB", "vacuums", "analyzes", "rss_kB", "load average");
  std::size_t before = load.CallsSoFar();
  for (int at = 10; at <= seconds; at += 10) {
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const std::size_t now = load.CallsSoFar();
    long long live = 0, dead = 0, table = 0, index = 0, vacuums = 0, analyzes = 0;
    sql << "SELECT n_live_tup, n_dead_tup, pg_relation_size(relid) / 1024, pg_indexes_size(relid) / 1024,"
           " autovacuum_count + vacuum_count, autoanalyze_count + analyze_count"
           " FROM pg_stat_user_tables WHERE relname = 'propvar_subgrupo'",
        soci::into(live), soci::into(dead), soci::into(table), soci::into(index), soci::into(vacuums),
        soci::into(analyzes);
    std::ifstream loadavg("/proc/loadavg");
    std::string average;
    std::getline(loadavg, average);
    std::printf("%6d %9.0f %9lld %9lld %10lld %10lld %8lld %8lld %9ld  %s\n", at,
                static_cast<double>(now - before) / 10.0, live, dead, table, index, vacuums, analyzes,
                ResidentKiB(server.Pid()), average.c_str());
    std::fflush(stdout);
    before = now;
  }
  const std::vector<testing::CallRecord> calls = load.Stop();
  const auto failed = testing::Failed(calls);
  std::printf("%zu calls, %zu failed\n", calls.size(), failed.size());
  if (!failed.empty()) std::printf("%s\n", testing::Describe(failed).c_str());
  return failed.empty() ? 0 : 1;
}
