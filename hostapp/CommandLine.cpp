/*
 * Parses the command line and carries out one of three jobs: print the settings, create the local
 * database, or run the host with a front end. The settings flags are read into a HostConfig only
 * when a job needs it. Errors thrown by a job end up in RunCommandLine, which writes them to err
 * and turns them into an exit code.
 */
#include "hostapp/CommandLine.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "hostapp/HostConfig.h"
#include "hostapp/HostSession.h"
#include "hostapp/LocalDatabaseSetup.h"
#include "hostapp/ModuleLoader.h"
#include "hostapp/script/ScriptFrontEnd.h"
#include "hostapp/script/ScriptParser.h"
#include "mac/Version.h"
#include "platform/settings/SettingsFlags.h"

namespace mac::hostapp {
namespace {

// Exit code for a bad command line, a front end not on offer, or an exception from the job.
constexpr int kCannotStart = 2;

struct Options {
  settings::SettingsFlags Settings;
  std::string ScriptFile;
  std::string WebAddress;
  bool InitLocalDb = false;
  bool Demo = false;
};

HostConfig LoadConfig(const Options& o) { return HostConfigFrom(o.Settings.Read()); }

std::vector<script::Step> ReadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read the script");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return script::ParseScript(text.str());
  } catch (const script::ScriptSyntaxError& e) {
    // Puts the file's path before the parser's message, which is given only the text and not where
    // it came from.
    throw std::runtime_error(path + ": " + e.what());
  }
}

int InitLocalDb(const Options& o, std::ostream& out) {
  const HostConfig config = LoadConfig(o);
  // With Demo false the database is still created, only without asking for the demo branches.
  InitLocalDatabase(config.LocalDbPath, o.Demo);
  out << "local database ready: " << config.LocalDbPath.string();
  if (o.Demo) out << " (" << DemoBranches().size() << " demo branches)";
  out << '\n';
  return 0;
}

// The front end the options ask for; null (with the reason written) when this program does
// not offer it.
std::unique_ptr<FrontEnd> ChooseFrontEnd(const Options& o, const FrontEndFactories& frontEnds, std::ostream& out,
                                         std::ostream& err) {
  // A script wins over a web address, and the terminal is the default when neither is given. The
  // factories may be empty, so each is tested before its call.
  if (!o.ScriptFile.empty()) return std::make_unique<script::ScriptFrontEnd>(ReadScript(o.ScriptFile), out);
  if (!o.WebAddress.empty()) {
    if (frontEnds.Web) return frontEnds.Web(o.WebAddress);
    err << "mac-host: the browser front end is not available in this program\n";
    return nullptr;
  }
  if (frontEnds.Terminal) return frontEnds.Terminal();
  err << "mac-host: the terminal front end is not available in this program; run a script with --script FILE\n";
  return nullptr;
}

int RunHost(const Options& o, const FrontEndFactories& frontEnds, std::ostream& out, std::ostream& err) {
  // Chosen before the configuration is loaded, so an unreadable script or a missing front end is
  // reported first.
  std::unique_ptr<FrontEnd> frontEnd = ChooseFrontEnd(o, frontEnds, out, err);
  if (!frontEnd) return kCannotStart;
  const HostConfig config = LoadConfig(o);
  // The session lives until Run has returned, as the front end works on it by reference.
  HostSession session(config);
  return frontEnd->Run(session);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const FrontEndFactories& frontEnds) {
  const settings::Schema schema =
      HostSchema(ConfigDefaults{std::filesystem::absolute("local.db"), DefaultModulePath()});
  Options o;
  CLI::App app("Planejamento de Bordo: the host program of the check-list module", "mac-host");
  // Lets the main options also stand after the subcommand's name. It has to be set before
  // add_subcommand, because a subcommand copies the setting when it is made.
  app.fallthrough();
  app.set_version_flag("--version", VersionLine("mac-host"));
  o.Settings.AddTo(app, schema);
  CLI::Option* script =
      app.add_option("--script", o.ScriptFile, "Run this script of steps and print its transcript");
  app.add_option("--web", o.WebAddress, "Serve the browser front end on [ADDR:]PORT or unix:PATH")
      ->excludes(script);
  CLI::App* init = app.add_subcommand("init-local-db", "Create the local branch database");
  init->add_flag("--demo", o.Demo, "Store the demo branches");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports help and version requests as parse errors too; exit prints them and gives 0.
    // Its other codes all become kCannotStart.
    const int code = app.exit(e, out, err);
    return code == 0 ? 0 : kCannotStart;
  }
  o.InitLocalDb = init->parsed();
  try {
    // Comes first, so a print request together with init-local-db prints the settings and creates
    // nothing.
    if (o.Settings.PrintRequested()) {
      settings::PrintSettings(out, "mac-host", LoadConfig(o).InForce);
      return 0;
    }
    if (o.InitLocalDb) {
      // The fallthrough above lets these options be parsed with the subcommand, so they are
      // refused here.
      if (!o.ScriptFile.empty() || !o.WebAddress.empty()) {
        err << "mac-host: init-local-db takes no --script or --web\n";
        return kCannotStart;
      }
      return InitLocalDb(o, out);
    }
    return RunHost(o, frontEnds, out, err);
  } catch (const std::exception& e) {
    err << "mac-host: " << e.what() << '\n';
    return kCannotStart;
  }
}

}  // namespace mac::hostapp
