// What an operator reads off a running server: /metrics and /ready.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include <httplib.h>

#include "appserver/AppServer.h"
#include "tests/support/CheckListFixture.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/support/MetricChanges.h"
#include "tests/support/TestServer.h"

namespace mac::testing {
namespace {

// Each test gets its own server, started over the fixture's database and guarded by one token, and
// looks at it only from outside: over HTTP and through the log lines it hands to a callback.
// Counters are judged by the difference between two readings of the metrics text, so counts
// already there do not matter.
constexpr const char* kToken = "token-das-metricas";

class Operations : public ::testing::Test {
protected:
  void SetUp() override {
    appserver::ServerOptions options;
    // Port 0 lets the system choose a free port; Start() returns the chosen one, which the clients
    // need.
    options.Port = 0;
    options.Token = kToken;
    // The server may log from its own threads while a test reads, so this and Log() take the same
    // mutex.
    options.Log = [this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_ += std::string(line) + "\n";
    };
    server_ = std::make_unique<appserver::AppServer>(fixture_.Database(), options);
    port_ = server_->Start();
  }

  std::string Metrics() {
    RpcTestClient client(port_, kToken);
    const RpcAnswer answer = client.Get("/metrics");
    EXPECT_EQ(answer.Http, 200);
    return answer.Raw;
  }

  std::string Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  // Members are destroyed in reverse order, so server_ goes first, while the mutex and text its
  // log callback writes to and the database it runs on still exist. Keep it declared after them.
  std::mutex logMutex_;
  std::string log_;
  TestServer fixture_{kCheckListFixture};
  std::unique_ptr<appserver::AppServer> server_;
  int port_ = 0;
};

TEST_F(Operations, MetricsCountTheCallsMadeByMethodAndOutcome) {
  const std::string before = Metrics();
  {
    RpcTestClient client(port_, kToken);
    client.Call("GetCompanhia", {"0001", Day(10), "T"});
    client.Call("GetCompanhia", {"0001", Day(10), "T"});
    // One call passes a word as the last parameter and the next leaves that parameter out;
    // together they must add one "error" and one "rpc_error".
    client.Call("GetVdPax", {"0000000101", "0000000003", "muitos"});
    client.Call("GetVdPax", {"0000000101"});
    client.Call("FacaQualquerCoisa", {});
    // Three GetCompanhia calls are sent but only two are counted under that method: the one with
    // the wrong token adds to the refusals instead.
    RpcTestClient intruder(port_, "chute");
    intruder.Call("GetCompanhia", {"0001", Day(10), "T"});
  }
  const std::string after = Metrics();
  ExpectMetricChanges(before, after,
                      {
                          {R"(mac_appserver_calls_total{method="GetCompanhia",outcome="ok"})", 2},
                          {R"(mac_appserver_calls_total{method="GetCompanhia",outcome="error"})", 0},
                          {R"(mac_appserver_calls_total{method="GetVdPax",outcome="error"})", 1},
                          {R"(mac_appserver_calls_total{method="GetVdPax",outcome="rpc_error"})", 1},
                          {R"(mac_appserver_calls_total{method="other",outcome="rpc_error"})", 1},
                          {R"(mac_appserver_call_duration_seconds_count{method="GetCompanhia"})", 2},
                          {R"(mac_appserver_call_duration_seconds_bucket{method="GetCompanhia",le="+Inf"})", 2},
                          {R"(mac_appserver_refused_total{cause="unauthorized"})", 1},
                          {R"(mac_appserver_database_errors_total{method="GetCompanhia"})", 0},
                          {R"(mac_appserver_deadline_expired_total{method="GetCompanhia"})", 0},
                      });
  EXPECT_EQ(after.find("FacaQualquerCoisa"), std::string::npos) << "a client cannot make a label up";
  EXPECT_EQ(after.find(kToken), std::string::npos);

  // Labels name methods, outcomes, buckets and causes: never a planner, a flight or a branch.
  EXPECT_EQ(MetricLabelNames(after), (std::set<std::string>{"cause", "le", "method", "outcome"}));
}

TEST_F(Operations, TheCallsLogLineCarriesTheRequestIdNginxGave) {
  httplib::Client raw("127.0.0.1", port_);
  const auto answer = raw.Post("/rpc/Mac03000.rdmManCheckListAb",
                               {{"Authorization", std::string("Bearer ") + kToken}, {"X-Request-ID", "9f1c\tforged"}},
                               R"({"jsonrpc":"2.0","id":1,"method":"GetCompanhia","params":["0001","2026-12-10","T"]})",
                               "application/json");
  ASSERT_TRUE(answer);
  // An answer does not prove that its log line is written yet, so the server is stopped before the
  // log is read.
  server_->Stop();
  const std::string log = Log();
  EXPECT_NE(log.find(" GetCompanhia "), std::string::npos) << log;
  // The tab sent in the header must appear as the four characters \x09, and the newline pins the
  // id to the end of the line.
  EXPECT_NE(log.find(" request_id=9f1c\\x09forged\n"), std::string::npos) << log;
}

TEST_F(Operations, TheMetricsTextPassesPromtool) {
  const PromtoolVerdict verdict = CheckedByPromtool(Metrics());
  EXPECT_EQ(verdict.Status, 0) << verdict.Said;
  EXPECT_EQ(verdict.Said, "");
}

TEST_F(Operations, ReadyAnswersWithTheFailedChecksOnceDraining) {
  RpcTestClient client(port_, kToken);
  const RpcAnswer ready = client.Get("/ready");
  EXPECT_EQ(ready.Http, 200);
  EXPECT_EQ(ready.Raw, R"({"status":"ready","failed":[]})");
  // Draining changes readiness alone: /ready turns to 503, while /health and calls on the same
  // client still get 200.
  server_->Drain();
  const RpcAnswer draining = client.Get("/ready");
  EXPECT_EQ(draining.Http, 503);
  EXPECT_EQ(draining.Raw, R"({"status":"not ready","failed":["draining"]})");
  EXPECT_EQ(client.Get("/health").Http, 200) << "the process still answers";
  EXPECT_EQ(client.Call("GetCompanhia", {"0001", Day(10), "T"}).Http, 200) << "and still serves";
}

}  // namespace
}  // namespace mac::testing
