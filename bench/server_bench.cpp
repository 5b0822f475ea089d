// The application server under load, on the demo data: one GetServico through HTTP on loopback
// beside the same query run directly on the database in the same process, and the server's
// calls per second and latency percentiles with 1, 16 and 64 concurrent clients, beside nginx
// serving a small static file on loopback (the HTTP ceiling of the machine; skipped when nginx
// is not installed).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appserver/AppServer.h"
#include "appserver/CheckListReads.h"
#include "appserver/Database.h"
#include "appserver/DemoData.h"
#include "appserver/Schema.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Convert.h"

namespace {

using namespace mac;
using namespace mac::appserver;

constexpr const char* kPath = "/rpc/Mac03000.rdmManCheckListAb";

// The demo database and a server over it, shared by every benchmark of the run.
struct DemoServer {
  DemoServer() {
    char pattern[] = "/tmp/mac-bench-server-XXXXXX";
    dir = mkdtemp(pattern);
    const std::size_t threads = std::max(4u, std::thread::hardware_concurrency());
    db = std::make_unique<Database>(ParseDatabaseAddress("sqlite:" + dir + "/app.db"), threads + 2);
    CreateSchema(*db);
    today = mac::Date();
    LoadDemoData(*db, today);
    ServerOptions options;
    options.Port = 0;
    options.Threads = threads;
    options.Log = [](std::string_view) {};
    server = std::make_unique<AppServer>(*db, options);
    port = server->Start();

    JsonWriter w;
    w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Integer(1).Key("method").String("GetServico");
    w.Key("params").BeginArray().String("0001").String("AZL").String("4512").String("0002").Date(today);
    w.EndArray().EndObject();
    request = w.Take();
  }
  ~DemoServer() {
    server.reset();
    db.reset();
    std::filesystem::remove_all(dir);
  }

  std::string dir;
  std::unique_ptr<Database> db;
  std::unique_ptr<AppServer> server;
  int port = 0;
  TDateTime today;
  std::string request;
};

DemoServer& Demo() {
  static DemoServer demo;
  return demo;
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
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
    pid = fork();
    if (pid == 0) {
      execl("/usr/sbin/nginx", "nginx", "-p", dir.c_str(), "-c", (dir + "/nginx.conf").c_str(),
            "-g", "daemon off; user root;", static_cast<char*>(nullptr));
      _exit(127);
    }
    httplib::Client client("127.0.0.1", port);
    for (int i = 0; i < 100; ++i) {
      if (auto r = client.Get("/ping.json"); r && r->status == 200) {
        ready = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~StaticServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::string dir;
  int port = 0;
  pid_t pid = -1;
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
  return answer["result"]["data"].Type() == VarType::Packet;
}

void BM_GetServicoDirect(benchmark::State& state) {
  DemoServer& demo = Demo();
  for (auto _ : state) {
    Database::Lease lease(*demo.db);
    Transaction tx(lease, demo.db->Kind(), TransactionKind::Read);
    EncodedPacket p = GetServico(lease.Statements(), "0001", "AZL", "4512", "0002", demo.today);
    tx.Commit();
    benchmark::DoNotOptimize(p);
    if (p.Rows != 5) state.SkipWithError("the demo leg should have five services");
  }
}
BENCHMARK(BM_GetServicoDirect)->Unit(benchmark::kMicrosecond);

void BM_GetServicoOverLoopback(benchmark::State& state) {
  DemoServer& demo = Demo();
  httplib::Client client("127.0.0.1", demo.port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  for (auto _ : state)
    if (!CallGetServico(client, demo.request)) state.SkipWithError("call failed");
}
BENCHMARK(BM_GetServicoOverLoopback)->Unit(benchmark::kMicrosecond);

// N clients, each on its own keep-alive connection, each making a fixed number of calls.
void RunConcurrentClients(benchmark::State& state, int port,
                          const std::function<bool(httplib::Client&)>& call) {
  const int clients = static_cast<int>(state.range(0));
  const int callsPerClient = 3000 / clients + 50;
  std::vector<double> latencies;
  double seconds = 0;
  std::size_t calls = 0;
  std::atomic<int> failures{0};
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
  if (failures) state.SkipWithError("some calls failed");
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
  };
  state.counters["calls_per_s"] = calls / seconds;
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p99_us"] = percentile(0.99);
}

void BM_ServerConcurrentClients(benchmark::State& state) {
  DemoServer& demo = Demo();
  RunConcurrentClients(state, demo.port,
                       [&](httplib::Client& c) { return CallGetServico(c, demo.request); });
}
BENCHMARK(BM_ServerConcurrentClients)
    ->Arg(1)->Arg(16)->Arg(64)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
  RunConcurrentClients(state, nginx.port, GetStaticFile);
}
BENCHMARK(BM_NginxConcurrentClients)
    ->Arg(1)->Arg(16)->Arg(64)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
