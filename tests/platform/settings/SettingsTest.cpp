/*
 * Checks how a program's settings are read from flags, environment variables, a TOML file and
 * defaults, and how they are reported. The tests share one schema, Example, whose Read takes an
 * optional file, a function that looks up variables and a list of flags, and yields values that
 * remember their source. TempFile supplies files and EnvOf replaces the real environment, so no
 * test depends on the variables of the machine. The last test goes through the command line parser
 * instead of passing the flags directly.
 */
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <toml++/toml.h>

#include "platform/settings/SettingsFlags.h"

namespace mac::settings {
namespace {

// A program of every kind of key, one of them in a section.
const Schema& Example() {
  // Built once and shared by all tests. The two numbers after a description are the limits of the
  // value, both included, and the function given for db makes the text to show in place of its
  // value. The key in a section must stay last, because a test below takes it with Keys().back().
  static const Schema schema(
      "EXAMPLE",
      {
          {"listen", Kind::Address, "127.0.0.1:8000", "Where to listen"},
          {"name", Kind::Text, "kitchen", "A name"},
          {"password", Kind::Secret, "", "A secret"},
          {"db", Kind::Text, "", "An address that may hold a password", 0, 0,
           [](const std::string& v) { return v.empty() ? v : std::string("db://***"); }},
          {"verbose", Kind::Flag, "false", "A flag"},
          {"threads", Kind::Whole, "4", "A count", 1, 64},
          {"timeout", Kind::Seconds, "10", "A duration", 0.01, 3600},
          {"state_dir", Kind::Path, "", "A directory"},
          {"locale.separator", Kind::Character, ",", "A character in a section"},
      });
  return schema;
}

// A file with the given text in a directory of its own, removed with everything in it when the
// object goes.
class TempFile {
public:
  explicit TempFile(const std::string& text) {
    std::random_device rd;
    // The file name is the same for each object, so the random directory name is what lets a test
    // hold several files at once.
    dir_ = std::filesystem::temp_directory_path() / ("settings-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before the constructor returns.
    std::ofstream(Path(), std::ios::binary) << text;
  }
  ~TempFile() {
    std::error_code ec;
    // This overload reports a failure through ec instead of throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path Path() const { return dir_ / "example.toml"; }
  const std::filesystem::path& Dir() const { return dir_; }

private:
  std::filesystem::path dir_;
};

// The returned function owns its copy of the map and may outlive the call. An absent name gives
// nullopt and not an empty text, because a variable set to nothing is a value to check, while an
// unset one leaves the choice to the next source.
EnvironmentLookup EnvOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Reads with that variable as the only source besides the defaults: no file and no flags.
Settings ReadVariable(const std::string& name, const std::string& value) {
  return Example().Read({std::nullopt, EnvOf({{name, value}}), {}});
}

// Turns the SettingsError of a read into its text, or gives a marker when there was none. Other
// exceptions pass through and fail the test.
std::string ErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const SettingsError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Settings, AFlagWinsOverAVariableAVariableOverTheFileAndTheFileOverTheDefault) {
  const TempFile file("threads = 2\ntimeout = 3\nname = \"from the file\"\n");
  // threads is set in all three places and the flag's 8 wins over 5 and 2; timeout has no flag, so
  // the variable's 6 wins over 3; name is only in the file, and listen in none.
  const Settings s = Example().Read(
      {file.Path(), EnvOf({{"MAC_EXAMPLE_THREADS", "5"}, {"MAC_EXAMPLE_TIMEOUT", "6"}}), {{"threads", "8"}}});
  EXPECT_EQ(s.Whole("threads"), 8);
  EXPECT_EQ(s.Source("threads"), "--threads");
  EXPECT_EQ(s.Seconds("timeout"), std::chrono::seconds(6));
  EXPECT_EQ(s.Source("timeout"), "MAC_EXAMPLE_TIMEOUT");
  EXPECT_EQ(s.Text("name"), "from the file");
  EXPECT_EQ(s.Source("name"), file.Path().string() + ": name");
  EXPECT_EQ(s.Address("listen").Port, 8000);
  EXPECT_EQ(s.Source("listen"), "default");
}

// Every program reads a flag and a number of seconds the same way, whatever the source.
TEST(Settings, FlagsTakeEveryUsualSpellingInAnyCase) {
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"TRUE", true}, {"yes", true},  {"On", true},
                                                {"1", true},    {"false", false}, {"No", false}, {"OFF", false},
                                                {"0", false}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadVariable("MAC_EXAMPLE_VERBOSE", text).Flag("verbose"), value);
    // A null lookup stands for an environment without variables.
    EXPECT_EQ(Example().Read({std::nullopt, nullptr, {{"verbose", text}}}).Flag("verbose"), value);
  }
  // An empty variable is an error and does not fall back to the default, and of the numbers only 0
  // and 1 count as flags.
  for (const char* bad : {"maybe", "", "yes please", "2"}) {
    EXPECT_EQ(ErrorOf([&] { ReadVariable("MAC_EXAMPLE_VERBOSE", bad); }),
              std::string("MAC_EXAMPLE_VERBOSE: expected true or false, found \"") + bad + "\"");
  }
}

TEST(Settings, SecondsTakeFractionsFromEverySource) {
  // The second number is the expected count of milliseconds. 0.01 and 3600 are the limits
  // themselves and must be accepted.
  const std::pair<const char*, long> cases[] = {{"1.5", 1500}, {"0.25", 250}, {"2", 2000}, {"3600", 3'600'000},
                                                {"0.01", 10}};
  for (const auto& [text, ms] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadVariable("MAC_EXAMPLE_TIMEOUT", text).Seconds("timeout").count(), ms);
    // Unquoted, so TOML sees an integer in "2" and a float in "1.5"; both must be taken as
    // seconds.
    const TempFile file(std::string("timeout = ") + text + "\n");
    EXPECT_EQ(Example().Read({file.Path(), nullptr, {}}).Seconds("timeout").count(), ms);
  }
  // 0 and 3601 lie just outside the limits. The others are refused for their form: a decimal
  // comma, spaces around the number, an exponent, or a word, even one that some number parsers
  // accept, such as inf.
  for (const char* bad : {"1,5", " 1", "1 ", "-1", "0", "3601", "1e3", "inf", "nan", "", "soon"}) {
    EXPECT_EQ(ErrorOf([&] { ReadVariable("MAC_EXAMPLE_TIMEOUT", bad); }),
              std::string("MAC_EXAMPLE_TIMEOUT: expected a number of seconds from 0.01 to 3600, found \"") + bad +
                  "\"");
  }
}

TEST(Settings, EveryErrorNamesItsSourceAndWhatWasFound) {
  // In a file the type counts: a quoted 4 is a string and is refused, though the same text from a
  // variable or a flag is a whole number.
  const TempFile file("threads = \"4\"\n");
  const TempFile separator("[locale]\nseparator = \";;\"\n");
  const TempFile unknown("thraeds = 4\n");
  const TempFile section("[localle]\nseparator = \";\"\n");
  const TempFile syntax("threads = \n");
  const TempFile notASection("locale = 1\n");
  const std::string f = file.Path().string();
  // Each entry holds a read to run later and its whole message. The lambdas refer to the files
  // above, which must therefore live until the loop has run.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { Example().Read({std::nullopt, nullptr, {{"threads", "0"}}}); },
       "--threads: expected a whole number from 1 to 64, found \"0\""},
      {[] { ReadVariable("MAC_EXAMPLE_THREADS", "12 "); },
       "MAC_EXAMPLE_THREADS: expected a whole number from 1 to 64, found \"12 \""},
      {[] { ReadVariable("MAC_EXAMPLE_THREADS", "0x10"); },
       "MAC_EXAMPLE_THREADS: expected a whole number from 1 to 64, found \"0x10\""},
      {[&] { Example().Read({file.Path(), nullptr, {}}); },
       f + ": threads: expected a whole number from 1 to 64, found a string"},
      {[&] { Example().Read({separator.Path(), nullptr, {}}); },
       separator.Path().string() + ": [locale] separator: expected a single ASCII character, found \";;\""},
      {[&] { Example().Read({unknown.Path(), nullptr, {}}); }, unknown.Path().string() + ": thraeds: unknown key"},
      {[&] { Example().Read({section.Path(), nullptr, {}}); },
       section.Path().string() + ": unknown section [localle]"},
      {[&] { Example().Read({notASection.Path(), nullptr, {}}); },
       notASection.Path().string() + ": locale: expected a section [locale]"},
      {[] { ReadVariable("MAC_EXAMPLE_LISTEN", "8000"); },
       "MAC_EXAMPLE_LISTEN: expected HOST:PORT, found \"8000\": expected HOST:PORT"},
      {[] { ReadVariable("MAC_EXAMPLE_STATE_DIR", ""); }, "MAC_EXAMPLE_STATE_DIR: expected a path, found an empty text"},
      {[] { ReadVariable("MAC_EXAMPLE_LOCALE_SEPARATOR", "·"); },
       "MAC_EXAMPLE_LOCALE_SEPARATOR: expected a single ASCII character, found \"·\""},
      {[] { Example().Read({std::filesystem::path("/nonexistent/example.toml"), nullptr, {}}); },
       "/nonexistent/example.toml: cannot read the file"},
  };
  for (const auto& [read, message] : cases) EXPECT_EQ(ErrorOf(read), message);
  EXPECT_EQ(ErrorOf([&] { Example().Read({syntax.Path(), nullptr, {}}); }).rfind(syntax.Path().string() + ":1:", 0),
            0u);
}

TEST(Settings, ARuleOfTheProgramIsRefusedInTheSameFormat) {
  const Settings s = ReadVariable("MAC_EXAMPLE_NAME", "hall");
  // The caller gives only the key and what was expected; the source and the value found come from
  // the settings themselves.
  EXPECT_EQ(ErrorOf([&] { s.Refuse("name", "expected kitchen or store"); }),
            "MAC_EXAMPLE_NAME: expected kitchen or store, found \"hall\"");
}

TEST(Settings, RelativePathsComeFromTheFilesDirectoryOrTheWorkingOne) {
  const TempFile file("state_dir = \"state\"\n");
  // A relative path in a file is taken from that file's directory, one in a variable from the
  // working directory, and an absolute path stays as it is.
  EXPECT_EQ(Example().Read({file.Path(), nullptr, {}}).Path("state_dir"), file.Dir() / "state");
  EXPECT_EQ(ReadVariable("MAC_EXAMPLE_STATE_DIR", "state").Path("state_dir"),
            std::filesystem::current_path() / "state");
  EXPECT_EQ(ReadVariable("MAC_EXAMPLE_STATE_DIR", "/var/lib/x").Path("state_dir"), "/var/lib/x");
}

TEST(Settings, AVariableNamesTheFileWhenNoneIsGiven) {
  const TempFile file("threads = 7\n");
  // No path is passed, so the 7 can only come from the file that the variable names.
  EXPECT_EQ(Example().Read({std::nullopt, EnvOf({{"MAC_EXAMPLE_CONFIG", file.Path().string()}}), {}}).Whole("threads"),
            7);
}

TEST(Settings, KeysOfASectionHaveTheirVariableAndFlag) {
  const Key& separator = Example().Keys().back();
  // The dot between section and key becomes an underscore in the variable and a hyphen in the
  // flag.
  EXPECT_EQ(Example().Variable(separator), "MAC_EXAMPLE_LOCALE_SEPARATOR");
  EXPECT_EQ(Schema::FlagName(separator), "--locale-separator");
  const TempFile file("[locale]\nseparator = \";\"\n");
  EXPECT_EQ(Example().Read({file.Path(), nullptr, {}}).Character("locale.separator"), ';');
}

TEST(Settings, PrintedSettingsAreTomlWithTheirSourcesAndNoSecret) {
  // The same secret is put in two places: password, hidden because of its kind, and db, a plain
  // text hidden by the function its key carries.
  const Settings s = Example().Read(
      {std::nullopt, EnvOf({{"MAC_EXAMPLE_PASSWORD", "s3gr3do"}, {"MAC_EXAMPLE_DB", "db://mac:s3gr3do@h/x"}}),
       {{"timeout", "2.5"}, {"name", "say \"hi\""}}});
  std::ostringstream out;
  s.Print(out);
  const std::string text = out.str();
  EXPECT_EQ(text.find("s3gr3do"), std::string::npos) << text;
  EXPECT_EQ(s.Summary().find("s3gr3do"), std::string::npos) << s.Summary();
  EXPECT_NE(text.find("timeout = 2.5  # --timeout\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[locale]\nseparator = \",\"  # default\n"), std::string::npos) << text;
  // Parsing the output back shows that it is valid TOML, with the quotes in name escaped and the
  // sources kept in comments.
  const toml::table printed = toml::parse(text);
  EXPECT_EQ(printed["password"].value_or(std::string()), "***");
  EXPECT_EQ(printed["db"].value_or(std::string()), "db://***");
  EXPECT_EQ(printed["name"].value_or(std::string()), "say \"hi\"");
  // The fallbacks here differ from the expected values, so a key missing from the output fails the
  // check.
  EXPECT_EQ(printed["threads"].value_or(0), 4);
  EXPECT_EQ(printed["verbose"].value_or(true), false);
}

TEST(SettingsFlags, TheCommandLineGivesFlagsAndTheFile) {
  const TempFile file("threads = 3\nname = \"file\"\n");
  CLI::App app;
  SettingsFlags flags;
  flags.AddTo(app, Example());
  // CLI11 takes a vector of arguments in reverse order, so this is the command line --print-config
  // --threads 9 --config with the file's path.
  app.parse(std::vector<std::string>{file.Path().string(), "--config", "9", "--threads", "--print-config"});
  EXPECT_TRUE(flags.PrintRequested());
  // The flag's 9 wins over the file's 3, and name, which has no flag, comes from the file.
  const Settings s = flags.Read(EnvOf({}));
  EXPECT_EQ(s.Whole("threads"), 9);
  EXPECT_EQ(s.Text("name"), "file");
}

}  // namespace
}  // namespace mac::settings
