/*
 * Checks how the gateway's settings are merged, converted and refused, from a TOML file and
 * environment variables laid over the defaults. Tests write gateway.toml into a temporary
 * directory, fill gEnvironment and load through LoadGatewayConfig, with FakeEnvironment answering
 * from the map instead of the real environment. A refusal arrives as a SettingsError whose text
 * must contain the expected part.
 */
#include "gateway/GatewayConfig.h"

#include <map>

#include <gtest/gtest.h>

#include "tests/hostapp/TempDir.h"

namespace mac::gateway {
namespace {

using hostapp::testing::TempDir;

// Shared by every test here, so the fixture empties it in TearDown; otherwise one test's variables
// would override the next one's file.
std::map<std::string, std::string> gEnvironment;

// The schema reads the sources first, then GatewayConfigFrom turns the result into typed fields.
// The third source stays empty, so only file and environment count.
GatewayConfig LoadGatewayConfig(const std::optional<std::filesystem::path>& file, const settings::EnvironmentLookup& env) {
  return GatewayConfigFrom(GatewaySchema().Read({file, env, {}}));
}

// Keeps an unset variable (nullopt) apart from one set to an empty string, a difference the
// trusted proxies test relies on.
std::optional<std::string> FakeEnvironment(const std::string& name) {
  const auto it = gEnvironment.find(name);
  if (it == gEnvironment.end()) return std::nullopt;
  return it->second;
}

class GatewayConfigTest : public ::testing::Test {
protected:
  void TearDown() override { gEnvironment.clear(); }
  TempDir dir_;
};

TEST_F(GatewayConfigTest, FileThenEnvironmentOverTheDefaults) {
  const auto file = dir_.Write("gateway.toml", R"(
listen = "[::1]:9000"
planners_file = "planners.toml"
host_program = "/usr/bin/mac-host"
server_port = 8400
behind_tls = true
sessions_per_planner = 3
grace_period = 90
session_memory_mb = 256
trusted_proxies = "10.0.0.1, 10.0.0.2"
idle_timeout = 600
message_limit_kb = 256
)");
  // The port and the TLS flag are also in the file, so 8500 must win over 8400 and false over
  // true; the total of 7 is set only here.
  gEnvironment = {{"MAC_GATEWAY_SESSIONS_TOTAL", "7"}, {"MAC_GATEWAY_SERVER_PORT", "8500"},
                  {"MAC_GATEWAY_BEHIND_TLS", "false"}};
  const GatewayConfig c = LoadGatewayConfig(file, FakeEnvironment);
  // The brackets that part an IPv6 address from its port in "[::1]:9000" are not kept in the host.
  EXPECT_EQ(c.ListenHost, "::1");
  EXPECT_EQ(c.ListenPort, 9000);
  EXPECT_EQ(c.PlannersFile, dir_.Path() / "planners.toml") << "relative to the file";
  EXPECT_EQ(c.HostProgram, "/usr/bin/mac-host");
  EXPECT_EQ(c.ServerPort, 8500);
  EXPECT_FALSE(c.BehindTls);
  EXPECT_EQ(c.Limits.PerPlanner, 3u);
  EXPECT_EQ(c.Limits.Total, 7u);
  EXPECT_EQ(c.Limits.Grace, std::chrono::seconds(90));
  // Neither source sets the lifetime, so this is the default.
  EXPECT_EQ(c.Limits.Lifetime, std::chrono::hours(12));
  // Megabytes become bytes: 256 shifted left by 20 is 268435456.
  EXPECT_EQ(c.SessionMemoryBytes, 256ull << 20);
  EXPECT_EQ(c.TrustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(c.Limits.Idle, std::chrono::seconds(600));
  EXPECT_EQ(c.MessageLimitBytes, 256u * 1024);
}

TEST_F(GatewayConfigTest, ByDefaultOnlyTheLocalProxyIsTrustedAndIdleSessionsEndAfterHalfAnHour) {
  const GatewayConfig c = LoadGatewayConfig(std::nullopt, FakeEnvironment);
  EXPECT_EQ(c.TrustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_EQ(c.Limits.Idle, std::chrono::minutes(30));
  // A variable that is set but empty replaces the default list with an empty one; it does not
  // count as missing.
  gEnvironment = {{"MAC_GATEWAY_TRUSTED_PROXIES", ""}};
  EXPECT_TRUE(LoadGatewayConfig(std::nullopt, FakeEnvironment).TrustedProxies.empty());
}

// The gateway reads flags and seconds as the host and the application server do.
TEST_F(GatewayConfigTest, FlagsInAnyUsualSpellingAndSecondsWithFractions) {
  const auto file = dir_.Write("gateway.toml", "session_start_timeout = 2.5\n");
  for (const char* yes : {"yes", "TRUE", "on"}) {
    // The looser spellings are tried through the environment, where values are text. A file has
    // typed values, and the next test expects behind_tls = 1 to be refused there.
    gEnvironment = {{"MAC_GATEWAY_BEHIND_TLS", yes}, {"MAC_GATEWAY_GRACE_PERIOD", "1.5"}};
    const GatewayConfig c = LoadGatewayConfig(file, FakeEnvironment);
    EXPECT_TRUE(c.BehindTls) << yes;
    EXPECT_EQ(c.Limits.Grace, std::chrono::milliseconds(1500));
    EXPECT_EQ(c.SessionStartTimeout, std::chrono::milliseconds(2500));
  }
}

TEST_F(GatewayConfigTest, BadKeysAndValuesAreRefusedNamingThem) {
  struct Case {
    std::string file;
    std::map<std::string, std::string> env;
    // A part of the error's text. It names the key for a file value and the full variable name for
    // an environment value; a line that is not valid TOML is reported by file and line number
    // instead. A quoted "8211" fails for its type, 70000 for its range.
    std::string message;
  } cases[] = {
      {"lisen = \"1:2\"\n", {}, "gateway.toml: lisen: unknown key"},
      {"server_port = \"8211\"\n", {}, "server_port: expected a whole number"},
      {"server_port = 70000\n", {}, "server_port: expected a whole number from 1 to 65535"},
      {"listen = \"8300\"\n", {}, "listen: expected HOST:PORT"},
      {"behind_tls = 1\n", {}, "behind_tls: expected true or false"},
      {"grace_period = 0\n", {}, "grace_period: expected a number of seconds from 1"},
      {"session_memory_mb = 32\n", {}, "session_memory_mb: expected 0 or at least 64"},
      {"session_tasks = 2\n", {}, "session_tasks: expected a whole number from 4"},
      {"", {{"MAC_GATEWAY_SESSIONS_TOTAL", "many"}}, "MAC_GATEWAY_SESSIONS_TOTAL: expected a whole number"},
      {"", {{"MAC_GATEWAY_BEHIND_TLS", "yes please"}}, "MAC_GATEWAY_BEHIND_TLS: expected true or false"},
      {"sessions_total = \n", {}, "gateway.toml:1"},
      {"metrics_access = \"everyone\"\n", {}, "metrics_access: expected loopback or token"},
      {"metrics_access = \"token\"\n", {}, "metrics_access: expected loopback without a metrics_token_file"},
  };
  for (const auto& c : cases) {
    // Assigned whole for each row, so a variable from an earlier row cannot cause the refusal
    // expected of this one.
    gEnvironment = c.env;
    const auto file = dir_.Write("gateway.toml", c.file);
    try {
      LoadGatewayConfig(file, FakeEnvironment);
      // Reached only when loading did not throw. It records the failure without ending the test,
      // so the remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.file;
    } catch (const settings::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mac::gateway
