// The database server restarts under a running application server: every pooled session's
// connection is broken then, and each is reopened before its next use, so that no call made
// after the database is back fails.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/CheckListFixture.h"
#include "tests/appserver/Deltas.h"
#include "tests/appserver/PostgresCluster.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/support/TestServer.h"

namespace mac::testing {
namespace {

TEST(PostgresRestart, NoCallAfterTheDatabaseIsBackFails) {
  PostgresCluster cluster;  // its own: the test run's shared one must stay up
  TestServerOptions options;
  options.DatabaseUrl = cluster.FreshDatabase();
  if (options.DatabaseUrl.empty()) GTEST_SKIP() << "PostgreSQL: " << cluster.Reason();
  options.Threads = 4;
  TestServer server(kCheckListFixture, options);
  RpcTestClient client(server.Port());
  ASSERT_EQ(client.Call("GetPropVarSg", kRangesRead).Status(), "ok");

  ASSERT_TRUE(cluster.Stop());
  const RpcAnswer unready = client.Get("/ready");
  EXPECT_EQ(unready.Http, 503);
  EXPECT_EQ(unready.Raw, R"({"status":"not ready","failed":["database unreachable"]})");
  EXPECT_EQ(client.Get("/health").Http, 200) << "the process itself is fine";
  EXPECT_TRUE(client.Call("GetPropVarSg", kRangesRead).HasError()) << "the database is down";
  ASSERT_TRUE(cluster.Start());

  EXPECT_EQ(client.Get("/ready").Http, 200);
  // Every pooled session at once, each broken by the restart.
  {
    std::vector<std::unique_ptr<appserver::Database::Lease>> leases;
    for (std::size_t i = 0; i <= options.Threads; ++i) {
      leases.push_back(std::make_unique<appserver::Database::Lease>(server.Database()));
      int one = 0;
      leases.back()->Session() << "SELECT 1", soci::into(one);
      EXPECT_EQ(one, 1) << "session " << i;
    }
  }
  // Calls from clients at once, reads and saves.
  std::vector<RpcAnswer> answers(2 * options.Threads);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < options.Threads; ++i)
    threads.emplace_back([&, i] {
      RpcTestClient c(server.Port());
      answers[2 * i] = c.Call("GetSubGrupo", kSubGrupoRead);
      const DataPacket ranges = c.Call("GetPropVarSg", kRangesRead).Packet();
      answers[2 * i + 1] = c.Call(
          "SetPropVarSg", {AsDelta(NewRanges(ranges, "0000000101", "0000000003", 1000.0 + 10.0 * i, 1))});
    });
  for (std::thread& t : threads) t.join();
  for (const RpcAnswer& a : answers) EXPECT_EQ(a.Status(), "ok") << a.Raw;
}

}  // namespace
}  // namespace mac::testing
