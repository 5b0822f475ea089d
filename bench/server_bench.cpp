// The application server under load, on the demo data: one GetServico through HTTP on loopback
// beside the same query run directly on the database, and the server's calls per second,
// latency percentiles and CPU per call with 1, 16, 64 and 256 concurrent keep-alive clients,
// beside nginx serving a small static file on loopback (the HTTP ceiling of the machine;
// skipped when nginx is not installed), and beside the least server of the same read
// (reference_server.cpp: same SQL, same file, same answer bytes). Every server runs as a process
// of its own, so that its CPU is its own, on the cores MAC_BENCH_SERVER_CPUS names (default 0-3),
// and the clients on those of MAC_BENCH_CLIENT_CPUS (default 4-11), so that neither takes the
// other's; the run ends with the ratios its goals are stated in and the machine's load. On
// PostgreSQL (a cluster of the bench's own, on the cores of MAC_BENCH_DATABASE_CPUS), one
// client's GetServico beside pgbench running the same statement prepared: latency, and the
// database's CPU per call.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appserver/CheckListReads.h"
#include "appserver/Database.h"
#include "appserver/DemoData.h"
#include "appserver/Schema.h"
#include "appserver/SqlTime.h"
#include "bench/BenchSettings.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Convert.h"
#include "tests/appserver/PostgresCluster.h"
#include "tests/cluster/LocalCluster.h"

namespace {

using namespace mac;
using namespace mac::appserver;
using mac::bench::CpuSet;
using mac::bench::Setting;
using mac::testing::ChildProcess;
using mac::testing::FreeLoopbackPort;

constexpr const char* kPath = "/rpc/Mac03000.rdmManCheckListAb";

// Declared ahead because the constructors of both server structs wait with it.
bool WaitForHttp(int port, const char* path);

// The servers' cores, as a prefix to the command that starts one.
std::vector<std::string> OnServerCores(std::vector<std::string> command) {
  command.insert(command.begin(), {"/usr/bin/taskset", "-c", Setting("MAC_BENCH_SERVER_CPUS", "0-3")});
  return command;
}

std::string ServerCoreCount() {
  const cpu_set_t set = CpuSet(Setting("MAC_BENCH_SERVER_CPUS", "0-3"));
  return std::to_string(CPU_COUNT(&set));
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line;
}

// The CPU seconds a process and its children (nginx's workers) have used so far.
double CpuSeconds(pid_t pid) {
  // The kernel counts CPU time in clock ticks; at 100 ticks a second, 250 ticks are 2.5 seconds.
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  double total = 0;
  // Children are found by their parent's id, so every process has to be looked at. Only direct
  // children count, not their own children.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string line;
    // Entries of /proc that are no process, and processes that ended since the listing, give no
    // line here.
    if (!std::getline(in, line)) continue;
    // pid (comm) state ppid ... utime stime: fields 14 and 15, counted after the comm.
    const auto close = line.rfind(')');
    // The search runs from the end because the comm may itself hold spaces and parentheses.
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state;
    long ppid = 0;
    fields >> state >> ppid;
    const long self = std::atol(entry.path().filename().c_str());
    if (self != pid && ppid != pid) continue;
    std::string skip;
    // The state and ppid were fields 3 and 4; skipping nine more, 5 to 13, leaves the stream at
    // utime.
    for (int i = 0; i < 9; ++i) fields >> skip;
    unsigned long long utime = 0, stime = 0;
    fields >> utime >> stime;
    total += static_cast<double>(utime + stime) / tick;
  }
  return total;
}

// The demo database, and mac-appserver serving it as a process of its own.
struct DemoServer {
  DemoServer() {
    char pattern[] = "/tmp/mac-bench-server-XXXXXX";
    dir = mkdtemp(pattern);
    db = std::make_unique<Database>(ParseDatabaseAddress("sqlite:" + dir + "/app.db"), 2);
    CreateSchema(*db);
    today = mac::Date();
    LoadDemoData(*db, today);

    port = FreeLoopbackPort();
    const std::string workers = std::to_string(std::max(4u, std::thread::hardware_concurrency()));
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string address = "sqlite:" + dir + "/app.db";
    // The call log goes nowhere: a terminal would slow the server down, not the call.
    // MAC_BENCH_APPSERVER runs another build of the server (a before and after in one load),
    // MAC_BENCH_APPSERVER_ARGS adds settings to weigh (blank-separated).
    std::vector<std::string> command{Setting("MAC_BENCH_APPSERVER", MAC_APPSERVER_PROGRAM), "serve", "--listen",
                                     listen, "--db", address, "--threads", workers};
    std::istringstream extra(Setting("MAC_BENCH_APPSERVER_ARGS", ""));
    for (std::string word; extra >> word;) command.push_back(word);
    process = std::make_unique<ChildProcess>(OnServerCores(std::move(command)), "/dev/null");
    ready = WaitForHttp(port, "/health");
    referencePort = FreeLoopbackPort();
    reference = std::make_unique<ChildProcess>(
        OnServerCores({MAC_REFERENCE_PROGRAM, std::to_string(referencePort), dir + "/app.db",
                       ServerCoreCount()}),
        dir + "/reference.log");
    referenceReady = WaitForHttp(referencePort, "/");

    JsonWriter w;
    w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Integer(1).Key("method").String("GetServico");
    w.Key("params").BeginArray().String("0001").String("AZL").String("4512").String("0002").Date(today);
    w.EndArray().EndObject();
    request = w.Take();
  }
  ~DemoServer() {
    process.reset();
    reference.reset();
    db.reset();
    std::filesystem::remove_all(dir);
  }

  std::string dir;
  std::unique_ptr<Database> db;
  std::unique_ptr<ChildProcess> process;
  int port = 0;
  bool ready = false;
  std::unique_ptr<ChildProcess> reference;
  int referencePort = 0;
  bool referenceReady = false;
  TDateTime today;
  std::string request;
};

// What one run measured, for the ratios printed at the end.
struct Figures {
  double CallsPerSecond = 0;
  double P50Micros = 0;
  double CpuMicrosPerCall = 0;
};
// Keys are "direct" for the read on the database, otherwise the run's name and its client count,
// such as "server/16". PrintRatios looks the figures up by these exact texts.
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> results;
  return results;
}

// Built on the first call and shared by the benchmarks that follow, so data and server are set up
// once. It is destroyed after main returns, which ends the child process.
DemoServer& Demo() {
  static DemoServer demo;
  return demo;
}

// On null the benchmark is already marked as skipped, and the caller has only to return.
DemoServer* ReadyDemo(benchmark::State& state) {
  DemoServer& demo = Demo();
  if (demo.ready) return &demo;
  state.SkipWithError("mac-appserver did not start");
  return nullptr;
}

// Tries up to 250 times with pauses of 20 ms, so the pauses alone allow about five seconds for the
// start.
bool WaitForHttp(int port, const char* path) {
  httplib::Client client("127.0.0.1", port);
  for (int i = 0; i < 250; ++i) {
    if (auto r = client.Get(path); r && r->status == 200) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// nginx with a configuration of its own in a temporary directory, serving one small file.
struct StaticServer {
  StaticServer() {
    if (access("/usr/sbin/nginx", X_OK) != 0) return;
    char pattern[] = "/tmp/mac-bench-nginx-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/html");
    std::ofstream(dir + "/html/ping.json") << R"({"status":"ok"})";
    port = FreeLoopbackPort();
    std::ofstream(dir + "/nginx.conf")
        << "worker_processes auto; pid " << dir << "/nginx.pid; error_log " << dir
        << "/error.log; events { worker_connections 1024; }\n"
        << "http { access_log off; keepalive_requests 100000; server { listen 127.0.0.1:" << port
        << "; root " << dir << "/html; } }\n";
    process = std::make_unique<ChildProcess>(
        OnServerCores({"/usr/sbin/nginx", "-p", dir, "-c", dir + "/nginx.conf", "-g",
                       "daemon off; user root;"}),
        dir + "/nginx.log");
    ready = WaitForHttp(port, "/ping.json");
  }
  ~StaticServer() {
    process.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::string dir;
  int port = 0;
  std::unique_ptr<ChildProcess> process;
  bool ready = false;
};

StaticServer& Nginx() {
  static StaticServer nginx;
  return nginx;
}

bool GetStaticFile(httplib::Client& client) {
  auto r = client.Get("/ping.json");
  return r && r->status == 200;
}

// What a client does per call: send, receive, decode the answer.
bool CallGetServico(httplib::Client& client, const std::string& request) {
  auto r = client.Post(kPath, request, "application/json");
  if (!r || r->status != 200) return false;
  const Variant answer = DecodeJsonValue(r->body);
  // A reply can have status 200 and still carry no result, so the call counts as good only if the
  // data decoded to a packet.
  return answer["result"]["data"].Type() == VarType::Packet;
}

void BM_GetServicoDirect(benchmark::State& state) {
  DemoServer& demo = Demo();
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The lease and the transaction are taken anew in each iteration, so their cost is part of the
    // direct figure.
    Database::Lease lease(*demo.db);
    Transaction tx(lease, demo.db->Kind(), TransactionKind::Read);
    EncodedPacket p = GetServico(lease.Statements(), "0001", "AZL", "4512", "0002", demo.today);
    tx.Commit();
    benchmark::DoNotOptimize(p);
    // Guards the comparison: another row count would mean that the arguments no longer match the
    // demo data.
    if (p.Rows != 5) state.SkipWithError("the demo leg should have five services");
  }
  // The whole loop's time over its iterations, that is a mean: 0.5 s for 2000 iterations gives 250
  // us. The library may call this function several times while it settles the iteration count, and
  // the last call's figure stays.
  Results()["direct"].P50Micros =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetServicoDirect)->Unit(benchmark::kMicrosecond);

void BM_GetServicoOverLoopback(benchmark::State& state) {
  DemoServer* demo = ReadyDemo(state);
  if (!demo) return;
  httplib::Client client("127.0.0.1", demo->port);
  client.set_keep_alive(true);
  // Sends each small request at once instead of letting TCP hold it back to join it with more
  // data.
  client.set_tcp_nodelay(true);
  for (auto _ : state)
    if (!CallGetServico(client, demo->request)) state.SkipWithError("call failed");
}
BENCHMARK(BM_GetServicoOverLoopback)->Unit(benchmark::kMicrosecond);

// N clients, each on its own keep-alive connection, each making a fixed number of calls.
void RunConcurrentClients(benchmark::State& state, const std::string& name, int port, pid_t server,
                          const std::function<bool(httplib::Client&)>& call) {
  const int clients = static_cast<int>(state.range(0));
  const int callsPerClient = 12000 / clients + 50;
  std::vector<double> latencies;
  double seconds = 0;
  std::size_t calls = 0;
  std::atomic<int> failures{0};
  const double cpuBefore = CpuSeconds(server);
  for (auto _ : state) {
    std::vector<std::vector<double>> perClient(clients);
    std::vector<std::thread> threads;
    const auto started = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        perClient[c].reserve(callsPerClient);
        for (int i = 0; i < callsPerClient; ++i) {
          const auto t0 = std::chrono::steady_clock::now();
          if (!call(client)) ++failures;
          perClient[c].push_back(
              std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
      });
    }
    for (std::thread& t : threads) t.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (auto& v : perClient) {
      calls += v.size();
      latencies.insert(latencies.end(), v.begin(), v.end());
    }
  }
  const double cpu = CpuSeconds(server) - cpuBefore;
  if (failures) state.SkipWithError("some calls failed");
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
  };
  state.counters["calls_per_s"] = calls / seconds;
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["cpu_us_per_call"] = cpu * 1e6 / static_cast<double>(calls);
  Results()[name + "/" + std::to_string(clients)] = {calls / seconds, percentile(0.50),
                                                     cpu * 1e6 / static_cast<double>(calls)};
}

// The clients of every concurrent run, each run three times.
void ConcurrentRuns(benchmark::internal::Benchmark* b) {
  // The work is done in other threads and in the server, so real time is what the library has to
  // report, not the CPU time of the waiting main thread.
  b->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_ServerConcurrentClients(benchmark::State& state) {
  if (DemoServer* demo = ReadyDemo(state))
    RunConcurrentClients(state, "server", demo->port, demo->process->Pid(),
                         [&](httplib::Client& c) { return CallGetServico(c, demo->request); });
}
BENCHMARK(BM_ServerConcurrentClients)->Apply(ConcurrentRuns);

// The engine alone: the module's description, answered on an event loop without the database.
void BM_ServerDescribeConcurrentClients(benchmark::State& state) {
  if (DemoServer* demo = ReadyDemo(state))
    RunConcurrentClients(state, "describe", demo->port, demo->process->Pid(), [](httplib::Client& c) {
      // The same path as the calls, but with GET, and the body is not decoded.
      auto r = c.Get(kPath);
      return r && r->status == 200;
    });
}
BENCHMARK(BM_ServerDescribeConcurrentClients)->Apply(ConcurrentRuns);

// The processes whose parent is `pid`.
int ChildCount(pid_t pid) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string state;
    long ppid = 0;
    fields >> state >> ppid;
    if (ppid == pid) ++count;
  }
  return count;
}

// The CPU seconds of a PostgreSQL cluster so far: the postmaster, its live processes, and the
// sessions it has reaped (a client's backend is gone once the client has disconnected).
double ClusterCpuSeconds(pid_t postmaster) {
  std::ifstream in("/proc/" + std::to_string(postmaster) + "/stat");
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 13; ++i) fields >> skip;  // state .. stime
  unsigned long long cutime = 0, cstime = 0;
  fields >> cutime >> cstime;
  return CpuSeconds(postmaster) + static_cast<double>(cutime + cstime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The demo data in a PostgreSQL database of a cluster of the bench's own, on the cores of
// MAC_BENCH_DATABASE_CPUS (default 12-13), and mac-appserver serving it.
struct PostgresDemo {
  PostgresDemo() {
    const cpu_set_t mine = CpuSet(Setting("MAC_BENCH_CLIENT_CPUS", "4-11"));
    const cpu_set_t database = CpuSet(Setting("MAC_BENCH_DATABASE_CPUS", "12-13"));
    sched_setaffinity(0, sizeof database, &database);  // inherited by the cluster's processes
    cluster = std::make_unique<testing::PostgresCluster>();
    sched_setaffinity(0, sizeof mine, &mine);
    url = cluster->FreshDatabase();
    if (url.empty()) return;
    db = std::make_unique<Database>(ParseDatabaseAddress(url), 1);
    CreateSchema(*db);
    today = mac::Date();
    LoadDemoData(*db, today);
    {
      soci::session sql(db->Pool());
      int backend = 0;
      sql << "SELECT pg_backend_pid()", soci::into(backend);
      std::ifstream in("/proc/" + std::to_string(backend) + "/stat");
      std::string line;
      std::getline(in, line);
      std::istringstream fields(line.substr(line.rfind(')') + 2));
      std::string state;
      fields >> state >> postmaster;
    }
    port = FreeLoopbackPort();
    process = std::make_unique<ChildProcess>(
        OnServerCores({Setting("MAC_BENCH_APPSERVER", MAC_APPSERVER_PROGRAM), "serve", "--listen",
                       "127.0.0.1:" + std::to_string(port), "--db", url, "--threads", "8"}),
        "/dev/null");
    ready = WaitForHttp(port, "/health");
  }
  ~PostgresDemo() {
    process.reset();
    db.reset();
  }
  std::unique_ptr<testing::PostgresCluster> cluster;
  std::string url;
  std::unique_ptr<Database> db;
  TDateTime today;
  pid_t postmaster = 0;
  int port = 0;
  std::unique_ptr<ChildProcess> process;
  bool ready = false;
};

PostgresDemo& Postgres() {
  static PostgresDemo demo;
  return demo;
}

constexpr int kOneClientCalls = 3000;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One client's GetServico on PostgreSQL: its p50, and the database's CPU per call.
void BM_PostgresServerOneClient(benchmark::State& state) {
  PostgresDemo& pg = Postgres();
  if (!pg.ready) {
    state.SkipWithError("no PostgreSQL cluster, or mac-appserver did not start on it");
    return;
  }
  JsonWriter w;
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Integer(1).Key("method").String("GetServico");
  w.Key("params").BeginArray().String("0001").String("AZL").String("4512").String("0002").Date(pg.today);
  w.EndArray().EndObject();
  const std::string request = w.Take();
  httplib::Client client("127.0.0.1", pg.port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  std::vector<double> latencies;
  double cpu = 0, own = 0;
  for (auto _ : state) {
    CallGetServico(client, request);  // the sessions' statements prepared
    const double before = ClusterCpuSeconds(pg.postmaster), ownBefore = CpuSeconds(pg.process->Pid());
    for (int i = 0; i < kOneClientCalls; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!CallGetServico(client, request)) state.SkipWithError("call failed");
      latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    cpu += ClusterCpuSeconds(pg.postmaster) - before;
    own += CpuSeconds(pg.process->Pid()) - ownBefore;
  }
  const double calls = static_cast<double>(latencies.size());
  state.counters["p50_us"] = Median(latencies);
  state.counters["pg_cpu_us_per_call"] = cpu * 1e6 / calls;
  state.counters["server_cpu_us_per_call"] = own * 1e6 / calls;
  Results()["pg-server/1"] = {0, Median(latencies), cpu * 1e6 / calls};
}
BENCHMARK(BM_PostgresServerOneClient)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same statement by pgbench, prepared, one client: the database's least for the read.
void BM_PgbenchPreparedSelect(benchmark::State& state) {
  PostgresDemo& pg = Postgres();
  const std::string pgbench = [] {
    for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql"))
      if (std::filesystem::exists(version.path() / "bin/pgbench")) return (version.path() / "bin/pgbench").string();
    return std::string();
  }();
  if (!pg.ready || pgbench.empty()) {
    state.SkipWithError("no PostgreSQL cluster, or no pgbench");
    return;
  }
  char pattern[] = "/tmp/mac-bench-pgbench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::ofstream(dir + "/read.sql") << GetServicoQuery() << ";\n";
  const DayRange day = WholeDay(pg.today);
  std::vector<double> latencies;
  double cpu = 0;
  for (auto _ : state) {
    const std::string command =
        "cd " + dir + " && " + pgbench +
        " -n -M prepared -c 1 -t " + std::to_string(kOneClientCalls) + " -l --log-prefix=read -f read.sql" +
        " -D cdfilial=0001 -D sgcia=AZL -D nrvoo=4512 -D cdtrecho=0002 -D 'inicio=" + day.From +
        "' -D 'fim=" + day.To + "' '" + pg.url + "' >pgbench.out 2>&1";
    const int processes = ChildCount(pg.postmaster);
    const double before = ClusterCpuSeconds(pg.postmaster);
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("pgbench failed");
      break;
    }
    // pgbench's session counts once the postmaster has reaped it.
    for (int i = 0; i < 200 && ChildCount(pg.postmaster) > processes; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cpu += ClusterCpuSeconds(pg.postmaster) - before;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind("read.", 0) != 0 || entry.path().extension() == ".sql") continue;
      std::ifstream log(entry.path());
      // client transaction latency_us script epoch epoch_us
      for (std::string client, number, latency; log >> client >> number >> latency;) {
        latencies.push_back(std::atof(latency.c_str()));
        std::getline(log, client);
      }
    }
  }
  std::filesystem::remove_all(dir);
  if (latencies.empty()) return;
  const double calls = static_cast<double>(latencies.size());
  state.counters["p50_us"] = Median(latencies);
  state.counters["pg_cpu_us_per_call"] = cpu * 1e6 / calls;
  Results()["pgbench/1"] = {0, Median(latencies), cpu * 1e6 / calls};
}
BENCHMARK(BM_PgbenchPreparedSelect)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The least server of the same read; first the check that it answers the very bytes.
void BM_ReferenceConcurrentClients(benchmark::State& state) {
  DemoServer* demo = ReadyDemo(state);
  if (!demo) return;
  if (!demo->referenceReady) {
    state.SkipWithError("the reference server did not start");
    return;
  }
  httplib::Client server("127.0.0.1", demo->port), reference("127.0.0.1", demo->referencePort);
  const auto ours = server.Post(kPath, demo->request, "application/json");
  const auto least = reference.Post(kPath, demo->request, "application/json");
  if (!ours || !least || ours->body != least->body) {
    state.SkipWithError("the reference answers other bytes than mac-appserver");
    return;
  }
  RunConcurrentClients(state, "reference", demo->referencePort, demo->reference->Pid(),
                       [&](httplib::Client& c) { return CallGetServico(c, demo->request); });
}
BENCHMARK(BM_ReferenceConcurrentClients)->Apply(ConcurrentRuns);

void BM_NginxStaticFile(benchmark::State& state) {
  StaticServer& nginx = Nginx();
  if (!nginx.ready) {
    state.SkipWithError("nginx not available");
    return;
  }
  httplib::Client client("127.0.0.1", nginx.port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  for (auto _ : state)
    if (!GetStaticFile(client)) state.SkipWithError("request failed");
}
BENCHMARK(BM_NginxStaticFile)->Unit(benchmark::kMicrosecond);

void BM_NginxConcurrentClients(benchmark::State& state) {
  StaticServer& nginx = Nginx();
  if (!nginx.ready) {
    state.SkipWithError("nginx not available");
    return;
  }
  RunConcurrentClients(state, "nginx", nginx.port, nginx.process->Pid(), GetStaticFile);
}
BENCHMARK(BM_NginxConcurrentClients)->Apply(ConcurrentRuns);

// The goals, as ratios of figures of this run.
void PrintRatios() {
  auto& r = Results();
  std::printf("\nLoad average at the end: %s\n", LoadAverage().c_str());
  if (r.count("reference/1") && r.count("server/1")) {
    std::printf("Beside the reference server of the same read:\n");
    for (const char* clients : {"16", "256"}) {
      const Figures& server = r[std::string("server/") + clients];
      const Figures& least = r[std::string("reference/") + clients];
      std::printf("  at %3s clients: %8.0f calls/s against %8.0f: ratio %.2f (goal >= 0.8); CPU per call "
                  "%.1f us against %.1f us: ratio %.2f (goal <= 1.3)\n",
                  clients, server.CallsPerSecond, least.CallsPerSecond,
                  server.CallsPerSecond / least.CallsPerSecond, server.CpuMicrosPerCall,
                  least.CpuMicrosPerCall, server.CpuMicrosPerCall / least.CpuMicrosPerCall);
    }
    std::printf("  one client p50: %.1f us against %.1f us: ratio %.2f (goal <= 1.3)\n", r["server/1"].P50Micros,
                r["reference/1"].P50Micros, r["server/1"].P50Micros / r["reference/1"].P50Micros);
  }
  if (r.count("pg-server/1") && r.count("pgbench/1") && r.count("nginx/1")) {
    const Figures& server = r["pg-server/1"];
    const Figures& least = r["pgbench/1"];
    const double bound = least.P50Micros + r["nginx/1"].P50Micros;
    std::printf("On PostgreSQL, one client:\n  p50 %.1f us against pgbench's prepared select %.1f us + nginx %.1f us = "
                "%.1f us: ratio %.2f (goal <= 1.3)\n  PostgreSQL's CPU per call %.1f us against pgbench's %.1f us: "
                "ratio %.2f (goal <= 1.2)\n",
                server.P50Micros, least.P50Micros, r["nginx/1"].P50Micros, bound, server.P50Micros / bound,
                server.CpuMicrosPerCall, least.CpuMicrosPerCall, server.CpuMicrosPerCall / least.CpuMicrosPerCall);
  }
  if (!r.count("nginx/1") || !r.count("server/1")) return;
  std::printf("\nBeside nginx:\n");
  for (const char* clients : {"16", "256"}) {
    const Figures& server = r[std::string("server/") + clients];
    const Figures& nginx = r[std::string("nginx/") + clients];
    std::printf("  GetServico at %3s clients: %8.0f calls/s, nginx %8.0f req/s: ratio %.2f (goal >= 0.6)\n",
                clients, server.CallsPerSecond, nginx.CallsPerSecond,
                server.CallsPerSecond / nginx.CallsPerSecond);
  }
  const double bound = r["nginx/1"].P50Micros + r["direct"].P50Micros;
  std::printf("  one client p50: %.1f us against nginx p50 %.1f us + direct read %.1f us = %.1f us: "
              "ratio %.2f (goal <= 1.5)\n",
              r["server/1"].P50Micros, r["nginx/1"].P50Micros, r["direct"].P50Micros, bound,
              r["server/1"].P50Micros / bound);
  for (const char* clients : {"1", "16", "64", "256"}) {
    const Figures& server = r[std::string("server/") + clients];
    const Figures& nginx = r[std::string("nginx/") + clients];
    std::printf("  CPU per call at %3s clients: %.1f us, nginx %.1f us: ratio %.2f (goal <= 2)\n", clients,
                server.CpuMicrosPerCall, nginx.CpuMicrosPerCall,
                server.CpuMicrosPerCall / nginx.CpuMicrosPerCall);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The load generator keeps off the servers' cores.
  const cpu_set_t clients = CpuSet(Setting("MAC_BENCH_CLIENT_CPUS", "4-11"));
  sched_setaffinity(0, sizeof clients, &clients);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
