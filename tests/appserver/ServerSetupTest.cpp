// What the server is given at start: its database address, and what it writes to its log.
#include <gtest/gtest.h>

#include <mutex>

#include "appserver/AppServer.h"
#include "appserver/DatabaseAddress.h"
#include "tests/appserver/CheckListFixture.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/support/TestServer.h"

namespace mac::testing {
namespace {

using appserver::Backend;

struct AddressCase {
  const char* text;
  Backend kind;
  const char* connect;
  const char* display;
};

TEST(DatabaseAddress, ReadsSqlitePathsAndPostgresUris) {
  const std::vector<AddressCase> cases{
      {"sqlite:var/app.db", Backend::SQLite, "var/app.db", "sqlite:var/app.db"},
      {"sqlite:///tmp/a b.db", Backend::SQLite, "/tmp/a b.db", "sqlite:/tmp/a b.db"},
      {"postgresql://mac@127.0.0.1:5433/app", Backend::PostgreSQL,
       "user='mac' host='127.0.0.1' port='5433' dbname='app'", "postgresql://mac@127.0.0.1:5433/app"},
      {"postgresql://mac:s%40gr'edo@db/app?sslmode=require&connect_timeout=5", Backend::PostgreSQL,
       R"(user='mac' password='s@gr\'edo' host='db' dbname='app' sslmode='require' connect_timeout='5')",
       "postgresql://mac:***@db/app?sslmode=require&connect_timeout=5"},
      {"postgres://%2Ftmp%2Fpg/app", Backend::PostgreSQL, "host='/tmp/pg' dbname='app'",
       "postgres://%2Ftmp%2Fpg/app"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.text);
    const appserver::DatabaseAddress a = appserver::ParseDatabaseAddress(c.text);
    EXPECT_EQ(a.Kind, c.kind);
    EXPECT_EQ(a.ConnectString, c.connect);
    EXPECT_EQ(a.Display, c.display);
  }
  for (const char* bad : {"sqlite:", "mysql://x/y", "var/app.db", ""})
    EXPECT_THROW(appserver::ParseDatabaseAddress(bad), std::invalid_argument) << bad;
}

TEST(ServerLog, OneLinePerCallWithMethodDurationAndOutcomeAndNeverTheToken) {
  TestServer server(kCheckListFixture);
  std::mutex mutex;
  std::vector<std::string> lines;
  appserver::ServerOptions options;
  options.Port = 0;
  options.Token = "segredo-que-nao-se-loga";
  options.Log = [&](std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  };
  appserver::AppServer logged(server.Database(), options);
  const int port = logged.Start();

  {
    RpcTestClient client(port, options.Token);
    client.Call("GetCompanhia", {"0001", Day(10), "T"});
    client.Call("GetVdPax", {"0000000101", "0000000003", "muitos"});
    client.Call("GetVdPax", {"0000000101"});
    RpcTestClient intruder(port, "chute");
    intruder.Call("GetCompanhia", {"0001", Day(10), "T"});
  }  // the clients hang up, so that the server need not wait out their keep-alive
  logged.Stop();

  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> expected{
      {" GetCompanhia ", " ms ok"},
      {" GetVdPax ", " ms error: Quantidade de passageiros inválida: \"muitos\"."},
      {" GetVdPax ", " ms rpc-error -32602: GetVdPax recebe 3 argumentos, não 1"},
      {" POST /rpc/Mac03000.rdmManCheckListAb ", "refused: 401 unauthorized"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_NE(lines[i].find(expected[i].first), std::string::npos);
    EXPECT_NE(lines[i].find(expected[i].second), std::string::npos);
    EXPECT_EQ(lines[i].find("segredo"), std::string::npos);
    EXPECT_EQ(lines[i].find("chute"), std::string::npos);
  }
}

}  // namespace
}  // namespace mac::testing
