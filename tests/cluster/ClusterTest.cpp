// Several app server instances over one PostgreSQL behind nginx, on loopback: what holds
// across instances, and what an instance killed, PostgreSQL restarted or a rolling restart
// costs the planners calling at that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>

#include <httplib.h>

#include "platform/data/Packet.h"
#include "platform/text/Convert.h"
#include "tests/cluster/CallLoad.h"
#include "tests/cluster/LocalCluster.h"

namespace mac::testing {
namespace {

using namespace std::chrono_literals;

// Serves twice: as the module RpcClient is opened for, and as the last part of the /rpc/ path in
// the request built by hand.
constexpr const char* kModule = "Mac03000.rdmManCheckListAb";
constexpr const char* kConcurrency = "Registro alterado ou excluído por outro usuário.";
// Also the bound on what a kill may cost: a client makes one call at a time, so at most 16 calls
// can be in flight at once.
constexpr int kSteadyClients = 16;

// Takes the packet by value and moves it into a shared const one, so the same Variant can be sent
// several times, as the stale edit is.
Variant AsDelta(DeltaPacket d) { return Variant(std::make_shared<const DeltaPacket>(std::move(d))); }

// A leg of the demo data with five services, flying today.
std::vector<Variant> ServicosOfTheDemoLeg() { return {"0001", "AZL", "4512", "0002", Date()}; }

// One GetServico; the failure's text, empty on success.
std::string ReadServicos(RpcClient& client) {
  const Variant result = client.Call("GetServico", ServicosOfTheDemoLeg());
  if (result["status"].AsString() != "ok") return result["message"].AsString();
  // An "ok" answer with another number of rows counts as a failure too, so a load test also
  // catches answers that came back incomplete.
  return result["data"].AsPacket().Rows.size() == 5 ? "" : "GetServico did not answer the five services";
}

// Two instances behind nginx, fresh for each test.
class Cluster : public ::testing::Test {
protected:
  void SetUp() override {
    // Two instances, because the tests below name instances 0 and 1 directly.
    cluster_ = std::make_unique<LocalCluster>(ProgramsOfThisBuild(), 2);
    const std::string& why = cluster_->Unavailable();
    // LocalCluster's texts for a missing nginx and a missing PostgreSQL both hold these words;
    // reword them there and a machine without the programs fails the tests instead of skipping
    // them. Other reasons fail the test.
    if (why.find("not installed") != std::string::npos) GTEST_SKIP() << why;
    ASSERT_EQ(why, "");
  }

  // Each call makes a new client with its own TLS connection, checked against the cluster's own
  // CA. nginx chooses the instance, so a test that needs a certain one uses Direct.
  std::unique_ptr<RpcClient> ThroughNginx() const {
    auto client = std::make_unique<RpcClient>("127.0.0.1", cluster_->NginxPort(), kModule, "",
                                              RpcTimeouts{}, RpcTls{true, cluster_->CaFile()});
    client->Connect();
    return client;
  }
  // Goes round nginx to the instance's own port, without the TLS settings, since the instances
  // themselves speak plain HTTP.
  std::unique_ptr<RpcClient> Direct(int instance) const {
    auto client = std::make_unique<RpcClient>("127.0.0.1", cluster_->InstancePort(instance), kModule);
    client->Connect();
    return client;
  }
  // Returns once more than 200 calls are done, about 12 for each client, or after 10 seconds, so
  // that a disturbance meets a load already running. The clients connect through this fixture's
  // cluster_, so the load must not outlive the test body.
  std::unique_ptr<CallLoad> SteadyLoad() {
    auto load = std::make_unique<CallLoad>(kSteadyClients, [this] { return ThroughNginx(); }, ReadServicos);
    WaitUntil([&] { return load->CallsSoFar() > 200; }, 10s);
    return load;
  }
  // Whether instance i takes calls again: it logs GetServico calls beyond `before`.
  bool TakesCalls(int i, std::size_t before) {
    // The log is appended to across restarts, so `before` has to be read while the instance is
    // down: then a higher count can only come from the new process.
    return WaitUntil([&] { return cluster_->CallsLogged(i, "GetServico") > before; }, 10s);
  }
  // The condition is asked once more after the loop, so one that comes true during the last sleep
  // still counts. It must therefore stay true once it is; the call counters used here only grow.
  static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!done() && Clock::now() < until) std::this_thread::sleep_for(10ms);
    return done();
  }

  std::unique_ptr<LocalCluster> cluster_;
};

// Both instances get the very same delta, whose original row was read before either edit. The
// first save changes the row, so for the second the original no longer matches what is stored.
TEST_F(Cluster, TheSameStaleEditSentThroughEachInstanceIsRefusedOnTheSecond) {
  auto reader = ThroughNginx();
  const Variant servicos = reader->Call("GetServico", ServicosOfTheDemoLeg());
  ASSERT_EQ(servicos["status"].AsString(), "ok");
  const DataPacket& legServices = servicos["data"].AsPacket();

  // The first subgroup of a fixed quantity ("2") among the leg's services.
  DataPacket subgroups;
  // Stays -1 until a row is found; both loops below stop on it.
  int row = -1;
  // Asks service by service. `row` is an index into the last packet fetched, so the search has to
  // end before the next answer replaces `subgroups`.
  for (const PacketRow& s : legServices.Rows) {
    const Variant answer = reader->Call(
        "GetSubGrupo", {"0001", "0010", "4512", "0002", s[legServices.FieldIndex("CDCLASSE")],
                        s[legServices.FieldIndex("CDSERVICO")], DateToStr(Date())});
    ASSERT_EQ(answer["status"].AsString(), "ok") << answer["message"].AsString();
    subgroups = answer["data"].AsPacket();
    const int type = subgroups.FieldIndex("IDPROPSGPROD");
    for (std::size_t r = 0; r < subgroups.Rows.size() && row < 0; ++r)
      if (subgroups.Rows[r][type] == Variant("2")) row = static_cast<int>(r);
    if (row >= 0) break;
  }
  ASSERT_GE(row, 0) << "the demo leg has no subgroup of a fixed quantity";
  const PacketRow& original = subgroups.Rows[row];
  PacketRow changed = original;
  const int quantity = subgroups.FieldIndex("CONFIGSUBGRUPO");
  // The new value must differ from the old: with 2 saved as 2, the row would still match the
  // original and the second edit would not be stale.
  changed[quantity] = original[quantity].AsFloat() + 1;
  const Variant edit = AsDelta(DeltaPacket{subgroups.Fields, {{ChangeOp::Update, original, changed}}});

  // Sent directly, because nginx could pass both edits to one instance. The second instance has
  // not handled the first edit itself and must still refuse.
  EXPECT_EQ(Direct(0)->Call("SetSubGrupo", {edit})["status"].AsString(), "ok");
  const Variant second = Direct(1)->Call("SetSubGrupo", {edit});
  EXPECT_EQ(second["status"].AsString(), "error");
  EXPECT_EQ(second["message"].AsString(), kConcurrency);
}

TEST_F(Cluster, ManyClientsInsertingOverlappingRangesThroughBothInstancesStoreNoOverlap) {
  const std::vector<Variant> subgroup{"0000000201", "0000000003"};
  const Variant before = ThroughNginx()->Call("GetPropVarSg", subgroup);
  ASSERT_EQ(before["status"].AsString(), "ok");
  // Reuses the field list the server answered with; the rows inserted below give their values by
  // position in that order.
  const std::vector<PacketField> fields = before["data"].AsPacket().Fields;

  // Client k inserts k's range of each round; a range overlaps its neighbours' and no other,
  // so at most half of a round can be stored.
  constexpr int kClients = 32, kRounds = 4;
  std::vector<int> stored(kRounds, 0);
  std::mutex storedLock;
  // Used again in every round: each of the 32 clients arrives once a round, and all are let go
  // together so that their inserts collide.
  std::barrier start(kClients);
  std::vector<std::thread> clients;
  for (int k = 0; k < kClients; ++k) {
    clients.emplace_back([&, k] {
      auto client = ThroughNginx();
      for (int round = 0; round < kRounds; ++round) {
        // In round 0, client 0 has 31-36, client 1 has 34-39 and client 2 has 37-42: each meets
        // only its neighbours. The last client ends at 129 and round 1 begins at 141, so rounds
        // don't touch each other.
        const double from = 31 + 110 * round + 3 * k;
        const PacketRow range{"0000000201", "0000000003", from, from + 5, 10.0};
        start.arrive_and_wait();
        const Variant answer =
            client->Call("SetPropVarSg", {AsDelta(DeltaPacket{fields, {{ChangeOp::Insert, {}, range}}})});
        // A refusal is no failure here, since either of two neighbours may win; only the stored
        // inserts are counted.
        if (answer["status"].AsString() == "ok") {
          std::lock_guard guard(storedLock);
          ++stored[round];
        }
      }
    });
  }
  for (std::thread& t : clients) t.join();

  for (int round = 0; round < kRounds; ++round) {
    // Without this lower bound, a server that refused every insert would pass.
    EXPECT_GE(stored[round], 1) << "round " << round;
    // Of each pair of clients 0 and 1, 2 and 3 and so on, only one can be stored, which makes 16
    // of 32.
    EXPECT_LE(stored[round], kClients / 2) << "round " << round;
  }
  const DataPacket after = ThroughNginx()->Call("GetPropVarSg", subgroup)["data"].AsPacket();
  std::vector<std::pair<double, double>> ranges;
  for (const PacketRow& r : after.Rows)
    ranges.emplace_back(r[after.FieldIndex("QTPAXINI")].AsFloat(), r[after.FieldIndex("QTPAXFIN")].AsFloat());
  // Once sorted by start, comparing neighbours is enough: if each range starts after the end of
  // the one before, no two overlap. A shared bound, such as 31-36 and 36-41, counts as an overlap.
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i)
    EXPECT_GT(ranges[i].first, ranges[i - 1].second)
        << ranges[i - 1].first << "-" << ranges[i - 1].second << " overlaps " << ranges[i].first << "-"
        << ranges[i].second;
  // Names the four rounds one by one, so it has to change along with kRounds.
  const int total = stored[0] + stored[1] + stored[2] + stored[3];
  EXPECT_EQ(ranges.size(), 2u + static_cast<std::size_t>(total));  // the demo's two and ours
  // If one instance had taken all the inserts, the result would say nothing about two instances
  // working at once.
  EXPECT_GT(cluster_->CallsLogged(0, "SetPropVarSg"), 0u);
  EXPECT_GT(cluster_->CallsLogged(1, "SetPropVarSg"), 0u);
}

TEST_F(Cluster, AnInstanceKilledUnderLoadCostsOnlyTheCallsInFlightOnIt) {
  auto load = SteadyLoad();
  cluster_->KillInstance(0);
  // nginx learns that the instance's kept-alive connections are gone from the events of its
  // next turn; a call it sends in that instant is one in flight at the kill. Once every client
  // has made two more calls, those turns are over: no call begun from then on may fail.
  const std::size_t atKill = load->CallsSoFar();
  ASSERT_TRUE(WaitUntil([&] { return load->CallsSoFar() >= atKill + 2 * kSteadyClients; }, 30s));
  // Divides the failures: calls begun from here on may not fail, while earlier ones are only
  // limited in number at the end.
  const Clock::time_point killed = Clock::now();
  // More than 500 calls have to finish while instance 0 is down, so the other one is shown to
  // carry the load alone.
  ASSERT_TRUE(WaitUntil([&] { return load->CallsSoFar() > atKill + 500; }, 30s));

  // Read while the instance is dead and its log stands still.
  const std::size_t loggedBefore = cluster_->CallsLogged(0, "GetServico");
  cluster_->StartInstance(0);
  ASSERT_EQ(cluster_->Unavailable(), "");
  const bool rejoined = TakesCalls(0, loggedBefore);
  const std::vector<CallRecord> calls = load->Stop();

  EXPECT_TRUE(rejoined) << "the restarted instance took no call";
  // Picks by start time, so a call begun before `killed` that failed after it is not counted here.
  const auto late = FailedSince(calls, killed);
  EXPECT_TRUE(late.empty()) << "after the kill: " << Describe(late);
  EXPECT_LE(Failed(calls).size(), static_cast<std::size_t>(kSteadyClients)) << Describe(Failed(calls));
}

// Calls may fail while the database is away; only those begun after the restart command has
// returned are judged.
TEST_F(Cluster, NoCallMadeAfterPostgresIsBackFails) {
  auto load = SteadyLoad();
  cluster_->RestartPostgres();
  ASSERT_EQ(cluster_->Unavailable(), "");
  const Clock::time_point back = Clock::now();
  const std::size_t atBack = load->CallsSoFar();
  // Gives the check something to judge: of these calls, at most 16 can have begun before `back`.
  ASSERT_TRUE(WaitUntil([&] { return load->CallsSoFar() > atBack + 500; }, 10s));
  const std::vector<CallRecord> calls = load->Stop();
  const auto late = FailedSince(calls, back);
  EXPECT_TRUE(late.empty()) << "after PostgreSQL was back: " << Describe(late);
}

TEST_F(Cluster, ARollingRestartUnderLoadFailsNoCall) {
  auto load = SteadyLoad();
  for (int i = 0; i < cluster_->Instances(); ++i) {
    // 0 means the instance ended by itself. Death by the stop signal would give 128 + 15 = 143,
    // and no end within the time limit gives -1.
    EXPECT_EQ(cluster_->StopInstance(i), 0) << "instance " << i << " did not stop cleanly";
    const std::size_t loggedBefore = cluster_->CallsLogged(i, "GetServico");
    cluster_->StartInstance(i);
    ASSERT_EQ(cluster_->Unavailable(), "");
    // The next one goes down only once this one serves again.
    ASSERT_TRUE(TakesCalls(i, loggedBefore)) << "instance " << i << " took no call after its restart";
  }
  const std::vector<CallRecord> calls = load->Stop();
  EXPECT_TRUE(Failed(calls).empty()) << Describe(Failed(calls));
  // An empty list of failures means little unless many calls were made during the restarts.
  EXPECT_GT(calls.size(), 1000u);
}

TEST_F(Cluster, ACallsLogLineCarriesTheRequestIdNginxGaveItAndNotTheClients) {
  // A plain HTTP client, so that the test can set the X-Request-ID header itself.
  httplib::Client client("https://127.0.0.1:" + std::to_string(cluster_->NginxPort()));
  client.set_ca_cert_path(cluster_->CaFile().c_str());
  client.enable_server_certificate_verification(true);
  const auto answer = client.Post(std::string("/rpc/") + kModule, {{"X-Request-ID", "forjado-pelo-cliente"}},
                                  R"({"jsonrpc":"2.0","id":1,"method":"GetCompanhia",)"
                                  R"("params":["0001",{"$date":"2027-01-10T00:00:00"},"T"]})",
                                  "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // nginx may have chosen either instance, so both logs are counted, and the line may reach the
  // log only after the answer has arrived.
  ASSERT_TRUE(WaitUntil([&] { return cluster_->CallsLogged(0, "GetCompanhia") + cluster_->CallsLogged(1, "GetCompanhia") > 0; }, 10s));
  const std::string logs = cluster_->InstanceLog(0) + cluster_->InstanceLog(1);
  // nginx's $request_id: 32 hexadecimal digits.
  EXPECT_TRUE(std::regex_search(logs, std::regex(R"( GetCompanhia [0-9.]+ ms ok request_id=[0-9a-f]{32}\n)"))) << logs;
  EXPECT_EQ(logs.find("forjado"), std::string::npos) << logs;
}

TEST_F(Cluster, TheModuleInTheHostWalksThroughNginxOverTls) {
  const ClusterPrograms programs = ProgramsOfThisBuild();
  const std::string here = programs.SourceDir + "/tests/cluster/";
  const std::string output = ::testing::TempDir() + "acceptance_walk.out";
  const std::string command =
      "bash " + programs.SourceDir + "/tests/e2e/run_host_script.sh --host " + programs.Host +
      " --module " + programs.Module + " --script " + here + "acceptance_walk.script --expect " + here +
      "acceptance_walk.expected --env MAC_HOST_CONTEXT_SERVER_PORT=" +
      std::to_string(cluster_->NginxPort()) + " --env MAC_HOST_CONTEXT_SERVER_TLS=true" +
      " --env MAC_HOST_CONTEXT_SERVER_CA_FILE=" + cluster_->CaFile() + " >" + output + " 2>&1";
  // The result is 0 only when the script ended with 0; its output and errors go to the file, which
  // is shown if the check fails.
  const int status = std::system(command.c_str());
  std::ifstream in(output);
  const std::string transcript((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << transcript;
  // Both instances' log lines together hold the walk's saves.
  EXPECT_GE(cluster_->CallsLogged(0, "SetSubGrupo") + cluster_->CallsLogged(1, "SetSubGrupo"), 1u);
  EXPECT_GE(cluster_->CallsLogged(0, "SetPropVarSg") + cluster_->CallsLogged(1, "SetPropVarSg"), 1u);
}

}  // namespace
}  // namespace mac::testing
