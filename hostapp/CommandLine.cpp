#include "hostapp/CommandLine.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "hostapp/HostConfig.h"
#include "hostapp/HostSession.h"
#include "hostapp/LocalDatabase.h"
#include "hostapp/ModuleLoader.h"
#include "hostapp/script/ScriptFrontEnd.h"
#include "hostapp/script/ScriptParser.h"

namespace mac::hostapp {
namespace {

constexpr int kCannotStart = 2;

struct Options {
  std::string ConfigFile;
  std::string ScriptFile;
  bool InitLocalDb = false;
  bool Demo = false;
};

HostConfig LoadConfig(const Options& o) {
  std::optional<std::filesystem::path> file;
  if (!o.ConfigFile.empty()) file = o.ConfigFile;
  return LoadHostConfig(file, ProcessEnvironment(),
                        ConfigDefaults{std::filesystem::absolute("local.db"), DefaultModulePath()});
}

std::vector<script::Step> ReadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read the script");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return script::ParseScript(text.str());
  } catch (const script::ScriptSyntaxError& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

int InitLocalDb(const Options& o, std::ostream& out) {
  const HostConfig config = LoadConfig(o);
  InitLocalDatabase(config.LocalDbPath, o.Demo);
  out << "local database ready: " << config.LocalDbPath.string();
  if (o.Demo) out << " (" << DemoBranches().size() << " demo branches)";
  out << '\n';
  return 0;
}

int RunHost(const Options& o, std::ostream& out, std::ostream& err) {
  std::unique_ptr<FrontEnd> frontEnd;
  if (!o.ScriptFile.empty()) {
    frontEnd = std::make_unique<script::ScriptFrontEnd>(ReadScript(o.ScriptFile), out);
  } else {
    frontEnd = MakeTerminalFrontEnd();
    if (!frontEnd) {
      err << "mac-host: the terminal front end is not available in this build; run a script with --script "
             "FILE\n";
      return kCannotStart;
    }
  }
  const HostConfig config = LoadConfig(o);
  HostSession session(config);
  return frontEnd->Run(session);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  Options o;
  CLI::App app("Planejamento de Bordo: the host program of the check-list module", "mac-host");
  app.fallthrough();
  app.add_option("--config", o.ConfigFile, "Configuration file (TOML)")->check(CLI::ExistingFile);
  app.add_option("--script", o.ScriptFile, "Run this script of steps and print its transcript");
  CLI::App* init = app.add_subcommand("init-local-db", "Create the local branch database");
  init->add_flag("--demo", o.Demo, "Store the demo branches");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? 0 : kCannotStart;
  }
  o.InitLocalDb = init->parsed();
  try {
    if (o.InitLocalDb) {
      if (!o.ScriptFile.empty()) {
        err << "mac-host: init-local-db takes no --script\n";
        return kCannotStart;
      }
      return InitLocalDb(o, out);
    }
    return RunHost(o, out, err);
  } catch (const std::exception& e) {
    err << "mac-host: " << e.what() << '\n';
    return kCannotStart;
  }
}

}  // namespace mac::hostapp
