/*
 * Checks how the host's configuration is put together from built-in defaults, a TOML file and
 * environment variables, and how bad values are reported. Every load goes through the local
 * LoadHostConfig, which reads the schema with a file and a lookup function and converts the result
 * to a HostConfig. The environment is a map supplied by the test, so the real variables of the
 * process play no part. Values in the environment win over the file, and the file wins over the
 * defaults. The last tests cover reading the server token from the file that the configuration
 * names.
 */
#include "hostapp/HostConfig.h"

#include <gtest/gtest.h>

#include <map>

#include "TempDir.h"

namespace mac::hostapp {
namespace {

using testing::TempDir;

// The returned function owns the map, so it stays usable after this call ends. A missing name
// gives nullopt, while a variable set to an empty text gives an empty string. That difference
// matters: an empty product code mask is accepted as a value and an empty time separator is an
// error.
settings::EnvironmentLookup EnvOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Paths that no other test value uses, so finding them in a result shows that the default was
// taken.
const ConfigDefaults kDefaults{"/default/local.db", "/default/PKG_MAC03000.so"};

// A nullopt file means that none was asked for, and defaults and environment alone decide. A path
// that does not exist is an error instead.
HostConfig LoadHostConfig(const std::optional<std::filesystem::path>& file, const settings::EnvironmentLookup& env,
                          const ConfigDefaults& defaults) {
  return HostConfigFrom(HostSchema(defaults).Read({file, env, {}}));
}

// Mixes relative paths (token, CA file, database) with an absolute module path, so one file shows
// both kinds of resolution. Values such as port 9000 and the dot as decimal separator differ from
// the defaults 8211 and comma, so a key that was ignored would be noticed.
const char* kFullFile = R"(
[context]
branch = "0002"
branch_name = "Cozinha Galeão"
branch_fixed = true
server_host = "10.0.0.5"
server_port = 9000
server_token_file = "secret/token"
server_tls = true
server_ca_file = "tls/ca.crt"
product_code_mask = "99.99.999;0;_"

[locale]
short_date_format = "d-m-yy"
long_time_format = "hh:nn"
date_separator = "-"
time_separator = "."
decimal_separator = "."
thousand_separator = ","

[local_db]
path = "data/local.db"

[module]
path = "/opt/mods/PKG_MAC03000.so"
)";

// The file sits in a conf subdirectory so that its own directory differs from both the temporary
// root and the working directory. For example, data/local.db must become conf/data/local.db under
// the root, while /opt/mods/PKG_MAC03000.so stays as written.
TEST(HostConfig, ReadsEveryKeyOfTheFileAndResolvesRelativePathsFromItsDirectory) {
  TempDir dir;
  const auto file = dir.Write("conf/host.toml", kFullFile);
  const HostConfig c = LoadHostConfig(file, EnvOf({}), kDefaults);
  EXPECT_EQ(c.Context.branch, "0002");
  EXPECT_EQ(c.Context.branch_name, "Cozinha Galeão");
  EXPECT_TRUE(c.Context.branch_fixed);
  EXPECT_EQ(c.Context.server_host, "10.0.0.5");
  EXPECT_EQ(c.Context.server_port, 9000);
  EXPECT_EQ(c.ServerTokenFile, dir.Path() / "conf/secret/token");
  EXPECT_TRUE(c.Context.server_tls);
  // The CA file is held as text in the context, unlike the token and database paths, so the
  // expected path is converted before comparing.
  EXPECT_EQ(c.Context.server_ca_file, (dir.Path() / "conf/tls/ca.crt").string());
  EXPECT_EQ(c.Context.product_code_mask, "99.99.999;0;_");
  EXPECT_EQ(c.Locale.ShortDateFormat, "d-m-yy");
  EXPECT_EQ(c.Locale.LongTimeFormat, "hh:nn");
  EXPECT_EQ(c.Locale.DateSeparator, '-');
  EXPECT_EQ(c.Locale.TimeSeparator, '.');
  EXPECT_EQ(c.Locale.DecimalSeparator, '.');
  EXPECT_EQ(c.Locale.ThousandSeparator, ',');
  EXPECT_EQ(c.LocalDbPath, dir.Path() / "conf/data/local.db");
  EXPECT_EQ(c.ModulePath, "/opt/mods/PKG_MAC03000.so");
}

TEST(HostConfig, WithoutFileOrEnvironmentKeepsTheDefaults) {
  const HostConfig c = LoadHostConfig(std::nullopt, EnvOf({}), kDefaults);
  EXPECT_EQ(c.LocalDbPath, kDefaults.LocalDbPath);
  EXPECT_EQ(c.ModulePath, kDefaults.ModulePath);
  EXPECT_EQ(c.Context.server_host, "127.0.0.1");
  EXPECT_EQ(c.Context.server_port, 8211);
  EXPECT_FALSE(c.Context.server_tls);
  EXPECT_EQ(c.Context.call_timeout, std::chrono::seconds(30));
  EXPECT_FALSE(c.Context.branch_fixed);
  EXPECT_TRUE(c.ServerTokenFile.empty());
  // Compared with a default-constructed context instead of a literal, so the test requires that
  // loading leaves the mask alone, whatever its default is.
  EXPECT_EQ(c.Context.product_code_mask, HostContext{}.product_code_mask);
  EXPECT_EQ(c.Locale.DecimalSeparator, ',');
  EXPECT_EQ(c.Locale.ShortDateFormat, "dd/mm/yyyy");
}

// One variable with its text and a predicate over the finished configuration. A predicate is used
// because the fields have different types: strings, flags, numbers, durations, characters and
// paths.
struct EnvCase {
  const char* Variable;
  const char* Value;
  std::function<bool(const HostConfig&)> Holds;
};

class HostConfigEnvironment : public ::testing::TestWithParam<EnvCase> {};

// Loads the full file together with a single variable, so the two compete: with branch 0002 in the
// file and 0004 in the variable, the result must be 0004.
TEST_P(HostConfigEnvironment, VariableWinsOverTheFile) {
  TempDir dir;
  const auto file = dir.Write("host.toml", kFullFile);
  const EnvCase& c = GetParam();
  const HostConfig config = LoadHostConfig(file, EnvOf({{c.Variable, c.Value}}), kDefaults);
  EXPECT_TRUE(c.Holds(config)) << c.Variable << "=" << c.Value;
}

// A variable's name is MAC_HOST_ followed by section and key in capitals, so server_port in
// [context] is MAC_HOST_CONTEXT_SERVER_PORT. Values arrive as text and are converted by the kind
// of key: flags take false, 0, TRUE and yes, and a timeout may have a fraction, 1.5 becoming 1500
// milliseconds. Port 65535 is the highest one accepted.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, HostConfigEnvironment,
    ::testing::Values(
        EnvCase{"MAC_HOST_CONTEXT_BRANCH", "0004",
                [](const HostConfig& c) { return c.Context.branch == "0004"; }},
        EnvCase{"MAC_HOST_CONTEXT_BRANCH_NAME", "Cozinha Brasília",
                [](const HostConfig& c) { return c.Context.branch_name == "Cozinha Brasília"; }},
        EnvCase{"MAC_HOST_CONTEXT_BRANCH_FIXED", "false",
                [](const HostConfig& c) { return !c.Context.branch_fixed; }},
        EnvCase{"MAC_HOST_CONTEXT_BRANCH_FIXED", "0",
                [](const HostConfig& c) { return !c.Context.branch_fixed; }},
        EnvCase{"MAC_HOST_CONTEXT_SERVER_HOST", "localhost",
                [](const HostConfig& c) { return c.Context.server_host == "localhost"; }},
        EnvCase{"MAC_HOST_CONTEXT_SERVER_PORT", "65535",
                [](const HostConfig& c) { return c.Context.server_port == 65535; }},
        EnvCase{"MAC_HOST_CONTEXT_CALL_TIMEOUT", "45",
                [](const HostConfig& c) { return c.Context.call_timeout == std::chrono::seconds(45); }},
        EnvCase{"MAC_HOST_CONTEXT_CALL_TIMEOUT", "1.5",
                [](const HostConfig& c) { return c.Context.call_timeout == std::chrono::milliseconds(1500); }},
        EnvCase{"MAC_HOST_CONTEXT_SERVER_TLS", "TRUE", [](const HostConfig& c) { return c.Context.server_tls; }},
        EnvCase{"MAC_HOST_CONTEXT_SERVER_TOKEN_FILE", "/run/token",
                [](const HostConfig& c) { return c.ServerTokenFile == "/run/token"; }},
        EnvCase{"MAC_HOST_CONTEXT_SERVER_TLS", "yes",
                [](const HostConfig& c) { return c.Context.server_tls; }},
        EnvCase{"MAC_HOST_CONTEXT_SERVER_CA_FILE", "/etc/ssl/kitchen-ca.crt",
                [](const HostConfig& c) { return c.Context.server_ca_file == "/etc/ssl/kitchen-ca.crt"; }},
        EnvCase{"MAC_HOST_CONTEXT_PRODUCT_CODE_MASK", "",
                [](const HostConfig& c) { return c.Context.product_code_mask.empty(); }},
        EnvCase{"MAC_HOST_CONTEXT_PRODUCT_CODE_MASK", "999.999;1;_",
                [](const HostConfig& c) { return c.Context.product_code_mask == "999.999;1;_"; }},
        EnvCase{"MAC_HOST_LOCALE_SHORT_DATE_FORMAT", "dd.mm.yyyy",
                [](const HostConfig& c) { return c.Locale.ShortDateFormat == "dd.mm.yyyy"; }},
        EnvCase{"MAC_HOST_LOCALE_DECIMAL_SEPARATOR", ",",
                [](const HostConfig& c) { return c.Locale.DecimalSeparator == ','; }},
        EnvCase{"MAC_HOST_LOCALE_THOUSAND_SEPARATOR", "'",
                [](const HostConfig& c) { return c.Locale.ThousandSeparator == '\''; }},
        EnvCase{"MAC_HOST_LOCAL_DB_PATH", "/srv/branches.db",
                [](const HostConfig& c) { return c.LocalDbPath == "/srv/branches.db"; }},
        EnvCase{"MAC_HOST_LOCAL_DB_PATH", "rel/branches.db",
                [](const HostConfig& c) {
                  // A relative path from the environment has no file to start from, so it resolves
                  // against the working directory, even though a configuration file in another
                  // directory is loaded too.
                  return c.LocalDbPath == std::filesystem::current_path() / "rel/branches.db";
                }},
        EnvCase{"MAC_HOST_MODULE_PATH", "/x/mod.so",
                [](const HostConfig& c) { return c.ModulePath == "/x/mod.so"; }}));

// File and Env can be given together, which lets a case set a valid file against a faulty
// variable.
struct ErrorCase {
  const char* Label;
  const char* File;  // null: no file content given, only the environment
  std::map<std::string, std::string> Env;
  const char* MessagePart;
};

class HostConfigErrors : public ::testing::TestWithParam<ErrorCase> {};

// The exception is caught by hand because its message has to be checked as well as its type.
// Reaching FAIL means that the faulty value was accepted.
TEST_P(HostConfigErrors, AreReportedWithTheKeyAndWhatWasFound) {
  TempDir dir;
  const ErrorCase& c = GetParam();
  std::optional<std::filesystem::path> file;
  if (c.File) file = dir.Write("host.toml", c.File);
  try {
    LoadHostConfig(file, EnvOf(c.Env), kDefaults);
    FAIL() << c.Label << ": no error";
  } catch (const settings::SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find(c.MessagePart), std::string::npos) << c.Label << ": " << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostConfigErrors,
    ::testing::Values(
        ErrorCase{"syntax", "[context]\nbranch = \"0001\nserver_port = 1\n", {}, "host.toml:2:"},
        ErrorCase{"unknown section", "[contexts]\nbranch = \"1\"\n", {}, "unknown section [contexts]"},
        ErrorCase{"unknown key", "[context]\nbrnach = \"1\"\n", {}, "[context] brnach: unknown key"},
        ErrorCase{"section as value", "module = \"x\"\n", {}, "module: expected a section [module]"},
        ErrorCase{"port as text",
                  "[context]\nserver_port = \"8211\"\n",
                  {},
                  "[context] server_port: expected a whole number from 1 to 65535, found a string"},
        ErrorCase{"port zero", "[context]\nserver_port = 0\n", {}, "from 1 to 65535, found \"0\""},
        ErrorCase{"port too big", "[context]\nserver_port = 70000\n", {}, "found \"70000\""},
        ErrorCase{"no call timeout", "[context]\ncall_timeout = 0\n", {}, "seconds from 1 to 3600, found \"0\""},
        ErrorCase{"call timeout as text",
                  "[context]\ncall_timeout = \"30\"\n",
                  {},
                  "[context] call_timeout: expected a number of seconds from 1 to 3600, found a string"},
        ErrorCase{"env call timeout", nullptr, {{"MAC_HOST_CONTEXT_CALL_TIMEOUT", "3601"}}, "found \"3601\""},
        ErrorCase{"flag as text",
                  "[context]\nbranch_fixed = \"yes\"\n",
                  {},
                  "[context] branch_fixed: expected true or false"},
        ErrorCase{"branch as number",
                  "[context]\nbranch = 1\n",
                  {},
                  "[context] branch: expected a text, found a integer"},
        ErrorCase{"separator of two characters",
                  "[locale]\ndecimal_separator = \",,\"\n",
                  {},
                  "single ASCII character"},
        ErrorCase{"separator of a multibyte character",
                  "[locale]\ndate_separator = \"·\"\n",
                  {},
                  "single ASCII character"},
        ErrorCase{"empty module path", "[module]\npath = \"\"\n", {}, "[module] path: expected a path"},
        ErrorCase{"env port",
                  nullptr,
                  {{"MAC_HOST_CONTEXT_SERVER_PORT", "82x1"}},
                  "MAC_HOST_CONTEXT_SERVER_PORT: expected a whole number from 1 to 65535, found \"82x1\""},
        ErrorCase{"env flag",
                  nullptr,
                  {{"MAC_HOST_CONTEXT_BRANCH_FIXED", "maybe"}},
                  "MAC_HOST_CONTEXT_BRANCH_FIXED: expected true or false, found \"maybe\""},
        ErrorCase{"env separator",
                  nullptr,
                  {{"MAC_HOST_LOCALE_TIME_SEPARATOR", ""}},
                  "MAC_HOST_LOCALE_TIME_SEPARATOR: expected a single"},
        // The screens and the server read dates day first: another order is refused at start.
        ErrorCase{"month first date from the environment",
                  nullptr,
                  {{"MAC_HOST_LOCALE_SHORT_DATE_FORMAT", "mm/dd/yyyy"}},
                  "MAC_HOST_LOCALE_SHORT_DATE_FORMAT: expected day, month and year in this order, the only order the host "
                  "reads dates in (dd/mm/yyyy, d.m.yy, ...), found \"mm/dd/yyyy\""},
        ErrorCase{"year first date in the file",
                  "[locale]\nshort_date_format = \"yyyy-mm-dd\"\n",
                  {},
                  "host.toml: [locale] short_date_format: expected day, month and year in this order"},
        ErrorCase{"date without a year", "[locale]\nshort_date_format = \"dd/mm\"\n", {}, "in this order, the only order the host reads dates in (dd/mm/yyyy, d.m.yy, ...), found \"dd/mm\""},
        ErrorCase{"the environment's order wins over the file's",
                  "[locale]\nshort_date_format = \"dd/mm/yyyy\"\n",
                  {{"MAC_HOST_LOCALE_SHORT_DATE_FORMAT", "m/d/yy"}},
                  "MAC_HOST_LOCALE_SHORT_DATE_FORMAT: expected day, month and year in this order, the only order the "
                  "host reads dates in (dd/mm/yyyy, d.m.yy, ...), found \"m/d/yy\""}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so other characters
      // are replaced: "unknown section" becomes unknown_section. Labels must still differ after
      // the replacement, because duplicate names are rejected. The cast keeps isalnum defined for
      // bytes above 127, which can be negative as plain char.
      std::string n = info.param.Label;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A file that was named must exist; falling back to the defaults is reserved for the case where
// none was named.
TEST(HostConfig, MissingFileIsAnError) {
  TempDir dir;
  EXPECT_THROW(LoadHostConfig(dir.Path() / "absent.toml", EnvOf({}), kDefaults), settings::SettingsError);
}

// The leading spaces go as well as the carriage return and line feed, and the letter case of the
// token is kept.
TEST(ServerToken, IsReadWithoutItsLineEnd) {
  TempDir dir;
  EXPECT_EQ(ReadServerToken(dir.Write("token", "  s3cr3t-Token\r\n")), "s3cr3t-Token");
}

// An empty path is what the configuration holds when no token file is set, so it gives an empty
// token instead of an error.
TEST(ServerToken, NoFileMeansNoToken) { EXPECT_EQ(ReadServerToken({}), ""); }

// The reader's own errors are tested with it; here only that they reach the host as
// configuration errors, which it reports before anything is shown.
TEST(ServerToken, AnUnusableFileIsAConfigurationError) {
  // A second line of text makes the file unusable: the reader must neither join the two lines nor
  // quietly take the first.
  TempDir dir;
  EXPECT_THROW(ReadServerToken(dir.Write("two-lines", "abc\ndef\n")), ConfigError);
}

}  // namespace
}  // namespace mac::hostapp
