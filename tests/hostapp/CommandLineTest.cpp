/*
 * Runs the host's command line inside the test process and checks its exit status, standard output
 * and error text. RunHost turns a list of options into an argument vector and captures both
 * streams, while the fixture writes the configurations, scripts and demo database those options
 * point to. The cases cover start failures (status 2), a failed script expectation (status 1),
 * clean script runs (status 0) and front ends whose own status is passed through. The host works
 * on process-wide state such as the application's forms, the format settings and the host context,
 * so tests compare counters before and after a run or put the old values back.
 */
#include "hostapp/CommandLine.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>

#include "TempDir.h"
#include "host/Harvesk.h"
#include "hostapp/HostSession.h"
#include "hostapp/LocalDatabaseSetup.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp {
namespace {

using testing::TempDir;

// What one run leaves behind: its exit status and the complete text of each stream, kept apart so
// that a test can require one of them to be empty.
struct Outcome {
  int Status;
  std::string Out;
  std::string Err;
};

// The program name goes in first because options start at index 1 of an argument vector. It must
// be inserted before the pointers are collected: inserting can move the strings and would leave
// earlier c_str() results dangling. The pointers then stay valid for the whole call, since args is
// not changed again. Without frontEnds both factories are empty, as in a program that can run
// scripts only.
Outcome RunHost(std::vector<std::string> args, const FrontEndFactories& frontEnds = {}) {
  args.insert(args.begin(), "mac-host");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, frontEnds);
  return {status, out.str(), err.str()};
}

// A configuration over a fresh demo local database and the given module.
class CommandLineTest : public ::testing::Test {
protected:
  // Each call writes a file of its own, so that a table of cases can hold several.
  std::string Config(const std::string& module) {
    // Runs again on the same path at each call, so a table with several configurations initialises
    // the one local.db repeatedly.
    InitLocalDatabase(dir_.Path() / "local.db", true);
    // The database path is written relative and still finds local.db, because relative paths in a
    // configuration resolve from the directory of its file, here dir_.
    return dir_
        .Write("host" + std::to_string(++files_) + ".toml",
               "[local_db]\npath = \"local.db\"\n[module]\npath = \"" + module + "\"\n")
        .string();
  }
  std::string Script(const std::string& text) {
    return dir_.Write("steps" + std::to_string(++files_) + ".script", text).string();
  }

  TempDir dir_;
  // Shared by Config and Script, so the numbers run on across both: a first Config followed by a
  // Script gives host1.toml and steps2.script.
  int files_ = 0;
};

TEST_F(CommandLineTest, HostThatCannotStartExitsWithTwoAndSaysWhy) {
  const std::string okModule = HOSTAPP_TEST_MODULE;
  const struct {
    const char* Label;
    std::vector<std::string> Args;
    const char* ErrPart;
  } cases[] = {
      {"missing module",
       {"--config", Config((dir_.Path() / "absent.so").string()), "--script", Script("open\n")},
       "module not found"},
      {"not a module",
       {"--config", Config(dir_.Write("text.so", "text").string()), "--script", Script("open\n")},
       "not a loadable module"},
      {"no IniProc",
       {"--config", Config(HOSTAPP_TEST_NO_ENTRY), "--script", Script("open\n")},
       "exports no IniProc"},
      {"script syntax",
       {"--config", Config(okModule), "--script", Script("open\n\nclick\n")},
       ".script: line 3: click: missing NAME"},
      {"script missing",
       {"--config", Config(okModule), "--script", (dir_.Path() / "none.script").string()},
       "cannot read the script"},
      // A program that offers no interactive front end runs scripts only.
      {"no terminal", {"--config", Config(okModule)}, "terminal front end is not available"},
      {"no browser", {"--config", Config(okModule), "--web", "127.0.0.1:0"}, "browser front end is not available"},
      {"script and browser", {"--script", "x", "--web", "8080"}, "excludes"},
      {"bad configuration",
       {"--config", dir_.Write("bad.toml", "[context]\nserver_port = 0\n").string(), "--script",
        Script("open\n")},
       "server_port"},
      {"month-first dates",
       {"--config", dir_.Write("mdy.toml", "[locale]\nshort_date_format = \"mm/dd/yyyy\"\n").string(), "--script",
        Script("open\n")},
       "short_date_format: expected day, month and year in this order, the only order the host reads dates in "
       "(dd/mm/yyyy, d.m.yy, ...), found \"mm/dd/yyyy\""},
      {"no local database",
       {"--config", dir_.Write("nodb.toml", "[local_db]\npath = \"nowhere.db\"\n").string(), "--script",
        Script("open\n")},
       "does not exist"},
      {"unknown option", {"--scirpt", "x"}, "--scirpt"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunHost(c.Args);
    EXPECT_EQ(o.Status, 2) << c.Label;
    // Only a part of the message is compared, because the full text may contain the temporary
    // directory's path.
    EXPECT_NE(o.Err.find(c.ErrPart), std::string::npos) << c.Label << ": " << o.Err;
    EXPECT_EQ(o.Out, "") << c.Label;
  }
}

// A front end that records which factory made it and what it saw of the session.
class RecordingFrontEnd : public FrontEnd {
public:
  // Keeps a reference to the log, so the vector must outlive the front end, which the run owns
  // through a unique_ptr.
  RecordingFrontEnd(std::string made, std::vector<std::string>& log) : made_(std::move(made)), log_(log) {}
  int Run(HostSession& session) override {
    log_.push_back(made_ + " runs " + session.MainWindow().Caption());
    // Differs from the host's own 0, 1 and 2, so finding it as the exit status proves that the
    // front end's result was passed on.
    return 7;
  }

private:
  std::string made_;
  std::vector<std::string>& log_;
};

// No option selects the terminal, --web selects the browser with its address handed over
// unchanged, and --script uses neither factory. The last point shows in the log, which holds two
// entries after three runs.
TEST_F(CommandLineTest, TheFrontEndComesFromTheFactoryTheOptionsName) {
  std::vector<std::string> log;
  FrontEndFactories frontEnds;
  frontEnds.Terminal = [&] { return std::make_unique<RecordingFrontEnd>("terminal", log); };
  frontEnds.Web = [&](const std::string& address) {
    return std::make_unique<RecordingFrontEnd>("web on " + address, log);
  };
  const std::string config = Config(HOSTAPP_TEST_MODULE);
  EXPECT_EQ(RunHost({"--config", config}, frontEnds).Status, 7);
  EXPECT_EQ(RunHost({"--config", config, "--web", "unix:/run/x.sock"}, frontEnds).Status, 7);
  const Outcome scripted = RunHost({"--config", config, "--script", Script("# nothing\n")}, frontEnds);
  EXPECT_EQ(scripted.Status, 0) << scripted.Err;
  EXPECT_EQ(log, (std::vector<std::string>{"terminal runs Planejamento de Bordo",
                                           "web on unix:/run/x.sock runs Planejamento de Bordo"}));
}

TEST_F(CommandLineTest, OpenCallsTheModulesIniProcAndLeavingClosesItsScreens) {
  // Loading the module here as well yields the same instance the host uses, since dlopen counts
  // references to one loaded object. The test can therefore read the module's counters, and its
  // own reference keeps them mapped after the host has let go of the module.
  void* self = dlopen(HOSTAPP_TEST_MODULE, RTLD_NOW);
  ASSERT_NE(self, nullptr);
  const int* calls = static_cast<int*>(dlsym(self, "IniProcCalls"));
  const int* closed = static_cast<int*>(dlsym(self, "ScreensClosed"));
  ASSERT_TRUE(calls && closed);
  // The counters belong to the module and keep their values between runs in one process, so the
  // expectations below are differences from these readings.
  const int callsBefore = *calls, closedBefore = *closed;
  const std::string config = Config(HOSTAPP_TEST_MODULE);

  const Outcome ok =
      RunHost({"--config", config, "--script", Script("open\nclick mnuManCheckList\nshow frmPrincipal\n")});
  EXPECT_EQ(ok.Status, 0) << ok.Err;
  EXPECT_EQ(
      ok.Out,
      "> open\n> click mnuManCheckList\n> show frmPrincipal\n"
      "  frmPrincipal: text \"Planejamento de Bordo\" enabled showing window maximized active control none"
      " windows frmTela\n");
  // The run as a whole adds two IniProc calls but closes one screen, matching the single window,
  // frmTela, that the show step lists.
  EXPECT_EQ(*calls, callsBefore + 2);
  EXPECT_EQ(*closed, closedBefore + 1);
  EXPECT_TRUE(Application().Forms().empty());
  // Must come after the last read of calls and closed, which point into the module's memory.
  dlclose(self);
}

// Status 1 tells a script that ran and found something else from a host that could not start,
// which gives 2. The output repeats the step and then shows the text actually found.
TEST_F(CommandLineTest, AFailedExpectationExitsWithOne) {
  const std::string config = Config(HOSTAPP_TEST_MODULE);
  const Outcome failed =
      RunHost({"--config", config, "--script", Script("expect text frmPrincipal \"Outro\"\n")});
  EXPECT_EQ(failed.Status, 1);
  EXPECT_EQ(failed.Out,
            "> expect text frmPrincipal \"Outro\"\nexpect FAILED: text \"Planejamento de Bordo\"\n");
}

TEST_F(CommandLineTest, TheConfigurationReachesTheHostContextAndTheFormatSettings) {
  InitLocalDatabase(dir_.Path() / "local.db", true);
  dir_.Write("token", "t0k3n-value\n");
  const std::string config =
      dir_.Write("ctx.toml",
                 std::string("[context]\nbranch = \"0003\"\nbranch_name = \"Cozinha Confins\"\n"
                             "branch_fixed = true\nserver_port = 9123\nserver_token_file = \"token\"\n"
                             "[locale]\ndecimal_separator = \".\"\nthousand_separator = \",\"\n"
                             "[local_db]\npath = \"local.db\"\n[module]\npath = \"") +
                     HOSTAPP_TEST_MODULE + "\"\n")
          .string();
  // The run changes the format settings and host context for the whole process. The old values are
  // copied first, the run's values are copied next, and the old ones are restored before anything
  // is checked, so later tests do not inherit the dot as decimal separator or branch 0003.
  const TFormatSettings saved = FormatSettings();
  const HostContext savedContext = CurrentHostContext();
  const Outcome o = RunHost({"--config", config, "--script", Script("# nothing to do\n")});
  const HostContext context = CurrentHostContext();
  const TFormatSettings settings = FormatSettings();
  FormatSettings() = saved;
  SetHostContext(savedContext);

  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_EQ(context.branch, "0003");
  EXPECT_EQ(context.branch_name, "Cozinha Confins");
  EXPECT_TRUE(context.branch_fixed);
  EXPECT_EQ(context.server_port, 9123);
  EXPECT_EQ(context.server_token, "t0k3n-value");
  EXPECT_EQ(settings.DecimalSeparator, '.');
  EXPECT_EQ(settings.ThousandSeparator, ',');
  // The token must reach the context but appear in neither stream.
  EXPECT_EQ((o.Out + o.Err).find("t0k3n"), std::string::npos);
}

// The data directory does not exist beforehand, so the command has to create it as well as the
// file. Running the same command a second time over the existing database must succeed too.
TEST_F(CommandLineTest, InitLocalDbCreatesTheDemoBranchesWhereTheConfigurationSays) {
  const std::string config = dir_.Write("init.toml", "[local_db]\npath = \"data/branches.db\"\n").string();
  const Outcome o = RunHost({"init-local-db", "--config", config, "--demo"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_NE(o.Out.find("branches.db (4 demo branches)"), std::string::npos) << o.Out;
  EXPECT_NO_THROW(CheckLocalDatabase(dir_.Path() / "data/branches.db"));
  EXPECT_EQ(RunHost({"init-local-db", "--config", config, "--demo"}).Status, 0);
}

}  // namespace
}  // namespace mac::hostapp
