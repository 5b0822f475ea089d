// The real mac-appserver process against hostile and busy clients on loopback: floods of idle
// and slow connections, the connection cap, broken framing, pipelining, its threads and
// descriptors under load, its configuration, its log and its graceful stop. Every test is
// bounded in connections and time and stops what it started.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/data/JsonReader.h"
#include "tests/support/CheckListFixture.h"
#include "tests/appserver/Deltas.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/appserver/ServerProcess.h"
#include "tests/support/RawHttpClient.h"

namespace mac::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDescribe = "GET /rpc/Mac03000.rdmManCheckListAb HTTP/1.1\r\nHost: x\r\n\r\n";

// A fresh client's call, as a planner's would be: it must be answered whatever the others do.
void ExpectAFreshCallIsAnswered(int port, const char* during) {
  const auto started = std::chrono::steady_clock::now();
  RpcTestClient client(port);
  const RpcAnswer a = client.Call("GetPropVarSg", kRangesRead);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(a.Http, 200) << during;
  EXPECT_EQ(a.Status(), "ok") << during << ": " << a.Raw;
  // The latency is a benchmark's figure (bench/server_bench); here it is only shown.
  ::testing::Test::RecordProperty(std::string("fresh_call_ms_") + during, std::to_string(ms));
}

// Waits (at most Within) until Condition holds.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds within = 5s) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(ServerProcessFloods, IdleAndSlowFloodsNeitherLockOutAFreshClientNorGrowItsThreads) {
  ServerProcess server({"--head-timeout", "2", "--idle-timeout", "600"});
  ExpectAFreshCallIsAnswered(server.Port(), "alone");
  const int threads = server.Threads();
  const int descriptors = server.Descriptors();

  // 10,000 kept-alive clients, each after one answered request.
  std::vector<RawHttpClient> idle;
  idle.reserve(10'000);
  for (int i = 0; i < 10'000; ++i) {
    idle.emplace_back(server.Port());
    idle.back().Send(kDescribe);
  }
  for (RawHttpClient& c : idle) ASSERT_EQ(c.Read(1).size(), 1u);
  // 1,000 clients sending their heads a byte at a time.
  std::vector<RawHttpClient> slow;
  slow.reserve(1'000);
  for (int i = 0; i < 1'000; ++i) {
    slow.emplace_back(server.Port());
    slow.back().Send("GET /rpc/Mac03000.rdmManCheckListAb HTTP/1.1\r\nX-Slow: ");
  }
  const auto slowStarted = std::chrono::steady_clock::now();
  for (int round = 0; round < 3; ++round) {
    for (RawHttpClient& c : slow) c.Send("s");
    std::this_thread::sleep_for(200ms);
  }
  ExpectAFreshCallIsAnswered(server.Port(), "flooded");
  EXPECT_EQ(server.Threads(), threads) << "connections cost no threads";
  EXPECT_GT(server.Descriptors(), descriptors + 10'000) << "the idle clients are all still served";

  // The slow heads are cut at their deadline (2 s), the idle clients are not (600 s).
  const auto cutBy = slowStarted + 60s;
  std::size_t cut = 0;
  for (RawHttpClient& c : slow) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(cutBy - std::chrono::steady_clock::now());
    cut += c.ClosedWithin(std::max(left, 1ms)) ? 1 : 0;
  }
  EXPECT_EQ(cut, slow.size());
  EXPECT_FALSE(idle.front().ClosedWithin(10ms));
  ExpectAFreshCallIsAnswered(server.Port(), "idle-flooded");

  idle.clear();
  slow.clear();
  EXPECT_TRUE(Eventually([&] { return server.Descriptors() <= descriptors + 2; }))
      << server.Descriptors() << " descriptors against " << descriptors << " before the floods";
  EXPECT_EQ(server.Threads(), threads);
  EXPECT_EQ(server.Signal(SIGTERM), 0);
}

TEST(ServerProcessFloods, PastTheConnectionCapANewClientGets503AtOnce) {
  ServerProcess server({"--max-connections", "50"});
  std::vector<RawHttpClient> held;
  for (int i = 0; i < 50; ++i) {
    held.emplace_back(server.Port());
    held.back().Send(kDescribe);
    ASSERT_EQ(held.back().Read(1).size(), 1u);
  }
  RawHttpClient over(server.Port());
  over.Send(kDescribe);
  const std::vector<RawResponse> answers = over.Read(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].Status, 503);
  EXPECT_TRUE(over.ClosedWithin(3s));
  held.clear();
  EXPECT_TRUE(Eventually([&] {
    RawHttpClient next(server.Port());
    next.Send(kDescribe);
    const auto r = next.Read(1);
    return r.size() == 1 && r[0].Status == 200;
  }));
}

struct WireCase {
  const char* what;
  std::string request;
  int status;
};

TEST(ServerProcessWire, BrokenFramingIsRefusedAndPipelinedCallsAreAnsweredInOrder) {
  ServerProcess server;
  const std::string call = R"({"jsonrpc":"2.0","id":1,"method":"GetPropVarSg","params":["0000000101","0000000003"]})";
  const std::string length = "Content-Length: " + std::to_string(call.size()) + "\r\n";
  const std::vector<WireCase> cases{
      {"length and chunked", RawPost(kRpcPath, length + "Transfer-Encoding: chunked\r\n", call), 400},
      {"a length with a letter", RawPost(kRpcPath, "Content-Length: 4x\r\n", call), 400},
      {"a length with a sign", RawPost(kRpcPath, "Content-Length: +4\r\n", call), 400},
      {"a length folded onto the next line", RawPost(kRpcPath, "Content-Length:\r\n " + std::to_string(call.size()) + "\r\n", call), 400},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.what);
    RawHttpClient client(server.Port());
    client.Send(c.request);
    const auto answers = client.Read(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Status, c.status);
  }

  // 2 MiB in chunks, no end: refused while it is read.
  {
    RawHttpClient client(server.Port());
    client.Send(RawPost(kRpcPath, "Transfer-Encoding: chunked\r\n", ""));
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    for (int i = 0; i < 32 && client.Send(chunk); ++i) {}
    const auto answers = client.Read(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Status, 413);
  }

  RawHttpClient client(server.Port());
  std::string pipelined;
  for (const char* id : {"11", "12", "13"}) {
    std::string body = call;
    body.replace(body.find("\"id\":1"), 6, std::string("\"id\":") + id);
    pipelined += RawPost(kRpcPath, "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
  }
  client.Send(pipelined);
  const auto answers = client.Read(3);
  ASSERT_EQ(answers.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answers[i].Status, 200);
    EXPECT_NE(answers[i].Body.find("\"id\":1" + std::to_string(i + 1)), std::string::npos) << answers[i].Body;
  }
}

// Holds SQLite's write lock on the server's database from outside until released.
class WriteLock {
public:
  explicit WriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  ~WriteLock() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

private:
  sqlite3* db_ = nullptr;
};

// Whether a thread of the process sleeps in the kernel's timed sleep: SQLite's busy handler
// waits for a lock that way, while the server's other threads wait on events or futexes.
bool AThreadSleeps(pid_t pid) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream wchan(task.path() / "wchan");
    std::string where;
    if (std::getline(wchan, where) && where.find("nanosleep") != std::string::npos) return true;
  }
  return false;
}

// A save of a new range (9000 to 9001 passengers) that waits behind a writer outside the
// server, made from a thread of its own.
class SaveBehindAWriter {
public:
  explicit SaveBehindAWriter(const ServerProcess& server) : lock_(server.DatabasePath()) {
    RpcTestClient reader(server.Port());
    const DataPacket before = reader.Call("GetPropVarSg", kRangesRead).Packet();
    saver_ = std::thread([this, port = server.Port(), before] {
      const PacketRow added{"0000000101", "0000000003", 9000.0, 9001.0, 1.0};
      RpcTestClient client(port);
      answer_ = client.Call("SetPropVarSg", {AsDelta(DeltaOf(before, {{ChangeOp::Insert, {}, added}}))});
    });
    if (!Eventually([&] { return AThreadSleeps(server.Pid()); }, 20s))
      ADD_FAILURE() << "the save never waited for the lock";
  }
  ~SaveBehindAWriter() {
    if (saver_.joinable()) saver_.join();
  }
  void ReleaseLock() { lock_.Release(); }
  const RpcAnswer& Answer() {
    if (saver_.joinable()) saver_.join();
    return answer_;
  }

private:
  WriteLock lock_;
  RpcAnswer answer_;
  std::thread saver_;
};

TEST(ServerProcessStop, SigtermLetsTheCallUnderWayFinishClosesThePortAndExitsZero) {
  ServerProcess server({"--stop-grace", "10"});
  SaveBehindAWriter save(server);
  RawHttpClient idle(server.Port());
  idle.Send(kDescribe);
  ASSERT_EQ(idle.Read(1).size(), 1u);

  // The lock goes once the stop has begun (the port refuses connections): the save finishes
  // within the stop's grace.
  std::thread releaser([&] {
    const bool refused = Eventually([&] {
      try {
        RawHttpClient probe(server.Port());
        return false;
      } catch (const std::runtime_error&) {
        return true;
      }
    }, 20s);
    save.ReleaseLock();
    EXPECT_TRUE(refused) << "the stop never closed the port";
  });
  const int status = server.Signal(SIGTERM);
  releaser.join();
  EXPECT_EQ(status, 0) << server.Log();
  EXPECT_EQ(save.Answer().Status(), "ok") << save.Answer().Raw;
  EXPECT_TRUE(idle.ClosedWithin(1s)) << "an idle client is let go";
  EXPECT_THROW(RawHttpClient{server.Port()}, std::runtime_error) << "the port is closed";
}

TEST(ServerProcessStop, ACallThatCannotFinishIsRolledBackAnsweredAndTheServerStillExitsZero) {
  ServerProcess server({"--stop-grace", "0.2", "--call-timeout", "1"});
  // The writer outside holds its lock past the save's deadline and the stop's grace.
  SaveBehindAWriter save(server);
  const int status = server.Signal(SIGTERM);
  const RpcAnswer& saved = save.Answer();
  save.ReleaseLock();
  EXPECT_EQ(status, 0) << server.Log();
  EXPECT_EQ(saved.Http, 200) << "the client is told, not cut off";
  EXPECT_EQ(saved.Status(), "error") << saved.Raw;

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server.DatabasePath().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM PROPVAR_SUBGRUPO WHERE QTPAXINI = 9000", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 0) << "an error the user saw stored nothing";
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST(ServerProcessSetup, AnswersItsVersionAndNamesNoPasswordNorWrongSettingInItsLog) {
  std::string output;
  EXPECT_EQ(ServerProcess::Run({"--version"}, output), 0);

  // A database that cannot be reached, named with passwords in two forms.
  output.clear();
  EXPECT_NE(ServerProcess::Run({"serve", "--listen", "127.0.0.1:0", "--db",
                                "postgresql://mac:s3gr3do@127.0.0.1:1/app?password=0utr0&connect_timeout=2"},
                               output),
            0);
  EXPECT_EQ(output.find("s3gr3do"), std::string::npos) << output;
  EXPECT_EQ(output.find("0utr0"), std::string::npos) << output;
  EXPECT_FALSE(output.empty());

  output.clear();
  EXPECT_NE(ServerProcess::Run({"serve", "--threads", "0"}, output), 0);
  EXPECT_NE(output.find("--threads"), std::string::npos) << output;
}

// The log as a collector reads it: every line one JSON object, in order.
std::vector<Variant> JsonLines(const std::string& log) {
  std::vector<Variant> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    try {
      lines.push_back(DecodeJsonValue(line));
      EXPECT_EQ(lines.back().Type(), VarType::Object) << line;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not JSON: " << line << " (" << e.what() << ")";
    }
  }
  return lines;
}

TEST(ServerProcessLog, InJsonEveryLineIsAnObjectAndEachCallNamesItsMethodOutcomePlannerAndRequest) {
  const std::string token = "segredo-do-log-json";
  const std::string tokenFile = std::filesystem::temp_directory_path() / ("mac-log-token-" + std::to_string(getpid()));
  std::ofstream(tokenFile) << token << "\n";
  ServerProcess server({"--log-format", "json", "--token-file", tokenFile});
  httplib::Client http("127.0.0.1", server.Port());
  const auto call = [&](const std::string& params, const std::string& planner, const std::string& requestId,
                        const std::string& bearer) {
    const auto r = http.Post("/rpc/Mac03000.rdmManCheckListAb",
                             {{"Authorization", "Bearer " + bearer}, {"X-Mac-Planner", planner}, {"X-Request-ID", requestId}},
                             R"({"jsonrpc":"2.0","id":1,"method":)" + params + "}", "application/json");
    ASSERT_TRUE(r);
  };
  call(R"("GetCompanhia","params":["0001",{"$date":"2027-01-10T00:00:00"},"T"])", "ana\tmaria", "pedido-1", token);
  call(R"("GetVdPax","params":["0000000101","0000000003","muitos"])", "jose", "pedido-2", token);
  call(R"("GetVdPax","params":["0000000101"])", "", "", token);
  call(R"("GetCompanhia","params":[])", "intruso", "pedido-4", "chute");
  EXPECT_EQ(server.Signal(SIGTERM), 0);
  std::filesystem::remove(tokenFile);

  const std::string log = server.Log();
  EXPECT_EQ(log.find(token), std::string::npos) << log;
  EXPECT_EQ(log.find('\t'), std::string::npos) << "a control character is escaped, never written";
  const std::vector<Variant> lines = JsonLines(log);
  std::vector<Variant> calls;
  std::vector<std::string> events;
  for (const Variant& line : lines) {
    EXPECT_TRUE(std::regex_match(line["time"].AsString(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(line["level"].AsString(), "info");
    events.push_back(line["event"].AsString());
    if (events.back() == "call") calls.push_back(line);
  }
  EXPECT_EQ(events.front(), "settings");
  EXPECT_EQ(events.back(), "stopped");

  struct Expected {
    const char* method;
    const char* outcome;
    const char* detail;
    const char* planner;
    const char* requestId;
  } expected[] = {
      {"GetCompanhia", "ok", "", "ana\tmaria", "pedido-1"},
      {"GetVdPax", "error", "Quantidade de passageiros inválida: \"muitos\".", "jose", "pedido-2"},
      {"GetVdPax", "rpc_error",
       "-32602: GetVdPax recebe 3 argumentos, não 1; o módulo e o servidor de aplicação podem ser de versões "
       "diferentes: avise o suporte.",
       "", ""},
  };
  ASSERT_EQ(calls.size(), std::size(expected)) << log;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    const Variant& c = calls[i];
    EXPECT_EQ(c["method"].AsString(), expected[i].method);
    EXPECT_EQ(c["outcome"].AsString(), expected[i].outcome);
    EXPECT_EQ(c["detail"].AsString(), expected[i].detail);
    EXPECT_EQ(c["planner"].AsString(), expected[i].planner);
    EXPECT_EQ(c["request_id"].AsString(), expected[i].requestId);
    EXPECT_GE(c["duration_ms"].AsFloat(), 0.0);
    EXPECT_LT(c["duration_ms"].AsFloat(), 60'000.0);
  }
  const auto refused = std::find(events.begin(), events.end(), "refused");
  ASSERT_NE(refused, events.end()) << log;
  const Variant& r = lines[static_cast<std::size_t>(refused - events.begin())];
  EXPECT_EQ(r["status"].AsInteger(), 401);
  EXPECT_EQ(r["path"].AsString(), "/rpc/Mac03000.rdmManCheckListAb");
  EXPECT_EQ(r["request_id"].AsString(), "pedido-4");
  EXPECT_EQ(log.find("intruso"), std::string::npos) << "a refused caller's word is not taken";
}

}  // namespace
}  // namespace mac::testing
