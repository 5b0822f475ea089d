// What the server is given at start: its database address, and what it writes to its log.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "appserver/AppServer.h"
#include "appserver/DatabaseAddress.h"
#include "appserver/ServeConfig.h"
#include "platform/settings/SettingsFlags.h"
#include "tests/support/CheckListFixture.h"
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
  // A '%' that escapes nothing is refused, not passed on; the message shows no password.
  for (const char* bad : {"postgresql://mac:s3gr%3@db/app", "postgresql://mac@db/app%", "postgresql://mac@db/app?sslmode=%zz"}) {
    try {
      appserver::ParseDatabaseAddress(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("'%' not followed by two hexadecimal digits"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("s3gr"), std::string::npos) << e.what();
    }
  }
}

TEST(DatabaseAddress, PasswordsAreMaskedInEveryFormOfTheAddress) {
  struct MaskCase {
    const char* text;
    const char* display;
  };
  const std::vector<MaskCase> cases{
      {"postgresql://mac:s3gr3do@db/app", "postgresql://mac:***@db/app"},
      {"postgresql://mac:s3@gr3do@db:5432/app", "postgresql://mac:***@db:5432/app"},
      {"postgresql://mac@db/app?password=s3gr3do&sslmode=require",
       "postgresql://mac@db/app?password=***&sslmode=require"},
      {"postgresql://mac@db/app?sslmode=require&sslpassword=s3gr3do",
       "postgresql://mac@db/app?sslmode=require&sslpassword=***"},
      {"host=db user=mac password=s3gr3do dbname=app", "host=db user=mac password=*** dbname=app"},
      {R"(host=db PASSWORD = 's3 gr\'3do' dbname=app)", "host=db PASSWORD = *** dbname=app"},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.text);
    const appserver::DatabaseAddress a = appserver::ParseDatabaseAddress(c.text);
    EXPECT_EQ(a.Kind, Backend::PostgreSQL);
    EXPECT_EQ(a.Display, c.display);
    EXPECT_EQ(a.Display.find("gr3do"), std::string::npos);
  }
  // The keyword form reaches the database as it was given.
  EXPECT_EQ(appserver::ParseDatabaseAddress("host=db password=x").ConnectString, "host=db password=x");
  try {
    appserver::ParseDatabaseAddress("postgress://mac:s3gr3do@db/app");
    ADD_FAILURE() << "a misspelt scheme is refused";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()).find("s3gr3do"), std::string::npos) << e.what();
  }
}

// Resolves the serve settings from a command line, a variable table and a TOML text.
appserver::ServeConfig Resolve(std::vector<std::string> args, std::map<std::string, std::string> env,
                               const std::string& toml = {}) {
  std::string file;
  if (!toml.empty()) {
    file = (std::filesystem::temp_directory_path() / ("mac-serve-" + std::to_string(getpid()) + ".toml")).string();
    std::ofstream(file) << toml;
    args.push_back("--config");
    args.push_back(file);
  }
  CLI::App app;
  settings::SettingsFlags flags;
  flags.AddTo(app, appserver::ServeSchema());
  std::reverse(args.begin(), args.end());
  app.parse(args);
  struct Removed {
    std::string path;
    ~Removed() {
      if (!path.empty()) std::filesystem::remove(path);
    }
  } removed{file};
  return appserver::ServeConfigFrom(flags.Read([&](const std::string& name) -> std::optional<std::string> {
    const auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  }));
}

TEST(ServeConfig, AFlagWinsOverAVariableAndAVariableOverTheFile) {
  const appserver::ServeConfig c =
      Resolve({"--threads", "6"}, {{"MAC_APPSERVER_THREADS", "5"}, {"MAC_APPSERVER_IDLE_TIMEOUT", "9"}},
              "threads = 3\nhead_timeout = 0.5\nidle_timeout = 7\nlisten = \"127.0.0.2:9000\"\n");
  EXPECT_EQ(c.Server.Threads, 6u);
  EXPECT_EQ(c.Server.IdleTimeout, std::chrono::seconds(9));
  EXPECT_EQ(c.Server.HeadTimeout, std::chrono::milliseconds(500));
  EXPECT_EQ(c.Server.Host, "127.0.0.2");
  EXPECT_EQ(c.Server.Port, 9000);
  EXPECT_EQ(c.Server.CallTimeout, std::chrono::seconds(15)) << "what nobody set keeps its default";
  EXPECT_EQ(c.Db, "sqlite:var/app.db");
}

TEST(ServeConfig, TheDatabaseCapsAreSettingsLikeTheOthers) {
  const appserver::ServeConfig c =
      Resolve({"--max-answer-bytes", "65536"}, {{"MAC_APPSERVER_MAX_DELTA_CHANGES", "200"}},
              "max_answer_rows = 500\n");
  EXPECT_EQ(c.Limits.MaxAnswerBytes, 65536u);
  EXPECT_EQ(c.Limits.MaxDeltaChanges, 200u);
  EXPECT_EQ(c.Limits.MaxAnswerRows, 500u);
  EXPECT_THROW(Resolve({}, {{"MAC_APPSERVER_MAX_ANSWER_ROWS", "0"}}, ""), settings::SettingsError);
}

TEST(ServeConfig, AValueItCannotTakeNamesWhereItCameFrom) {
  struct BadCase {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string toml;
    const char* named;
  };
  const std::vector<BadCase> cases{
      {{"--head-timeout", "soon"}, {}, "", "--head-timeout"},
      {{}, {{"MAC_APPSERVER_THREADS", "0"}}, "", "MAC_APPSERVER_THREADS"},
      {{}, {{"MAC_APPSERVER_MAX_CONNECTIONS", "12 "}}, "", "MAC_APPSERVER_MAX_CONNECTIONS"},
      {{}, {}, "treads = 4\n", "treads: unknown key"},
      {{}, {}, "threads = [1]\n", "threads: expected"},
      {{}, {}, "threads = \n", ".toml:1"},
      {{"--listen", "127.0.0.1:http"}, {}, "", "listen"},
      {{"--metrics-access", "everyone"}, {}, "", "--metrics-access: expected loopback or token, found \"everyone\""},
      {{}, {{"MAC_APPSERVER_METRICS_ACCESS", "token"}}, "",
       "MAC_APPSERVER_METRICS_ACCESS: expected loopback without a token_file, found \"token\""},
      {{}, {{"MAC_APPSERVER_LOG_FORMAT", "xml"}}, "", "MAC_APPSERVER_LOG_FORMAT: expected text or json, found \"xml\""},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.named);
    try {
      Resolve(c.args, c.env, c.toml);
      ADD_FAILURE() << "accepted";
    } catch (const settings::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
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
