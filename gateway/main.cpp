// mac-gateway: the session gateway of the browser front end.
//   mac-gateway serve [--config gateway.toml] [--print-config] [--<key> VALUE ...]
//   mac-gateway --version
//   mac-gateway planner add NAME [--branch CODE] [--branch-name TEXT] [--branch-fixed|--branch-not-fixed]
//                           [--password-stdin] [--planners-file F | --config F]
//   mac-gateway planner remove|disable|enable NAME [--planners-file F | --config F]
//   mac-gateway planner list [--planners-file F | --config F]
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>

#include "gateway/Gateway.h"
#include "gateway/GatewayConfig.h"
#include "gateway/GatewayServer.h"
#include "gateway/PlannerCommand.h"
#include "mac/Version.h"
#include "platform/service/ServiceRun.h"
#include "platform/settings/SettingsFlags.h"

namespace {

using namespace mac::gateway;

// The planners file a planner command changes: named on the command line, or the one of the
// gateway's configuration.
struct PlannersFileChoice {
  std::string File;
  std::string Config;

  // CLI11 keeps references to File and Config, so this object must stay in place until parsing is
  // done.
  void AddTo(CLI::App* command) {
    auto* file = command->add_option("--planners-file", File, "The planners file");
    // Giving both options is a parse error, so Path need not choose between them.
    command->add_option("--config", Config, "The gateway's configuration, for its planners_file")->excludes(file);
  }
  // To be called after parsing. Without --planners-file the gateway's whole configuration is read,
  // with the environment as a further source even when no --config is given; a faulty
  // configuration therefore fails a planner command too.
  std::filesystem::path Path() const {
    if (!File.empty()) return File;
    mac::settings::Sources sources;
    if (!Config.empty()) sources.File = Config;
    sources.Environment = mac::settings::ProcessEnvironment();
    return GatewayConfigFrom(GatewaySchema().Read(sources)).PlannersFile;
  }
};

// Serves until SIGINT or SIGTERM, which end every session and its process.
int Serve(const GatewayConfig& config) {
  // Declared before the gateway and the server, and so destroyed after them: both are given the
  // log, the server through `message`, which holds a reference to it.
  const mac::service::LogWriter log(config.LogFormat);
  log.Event("settings", {{"settings", config.InForce.Summary()}});
  const auto message = [&log](std::string_view line) { log.Message(line); };
  // Empty until Start fills them. The server is made from the gateway and declared after it, so it
  // is destroyed first.
  std::optional<Gateway> gateway;
  std::optional<GatewayServer> server;
  mac::service::ServiceSteps steps;
  steps.Start = [&] {
    // Made once the signals are blocked: the session processes start with none blocked.
    gateway.emplace(config, log);
    mac::http::ServerSettings settings;
    settings.Host = config.ListenHost;
    settings.Port = config.ListenPort;
    settings.Log = message;
    server.emplace(*gateway, settings);
    // The port really bound, which differs from the configured one when that is 0.
    const int port = server->Start();
    // Tools that start a gateway on port 0 learn its port from this line.
    log.Message("listening on " + mac::settings::HostPortText({config.ListenHost, port}));
  };
  // Needs a completed Start, as both optionals are dereferenced. The sessions are ended first,
  // while the server is still there; the server is then given two seconds to stop.
  steps.Stop = [&] {
    gateway->Shutdown();
    server->Stop(std::chrono::seconds(2));
  };
  // The steps refer to this function's locals, so they are good only while this call runs.
  return mac::service::RunService(log, steps);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Session gateway: many planners at once on the browser front end"};
  app.set_version_flag("--version", mac::VersionLine("mac-gateway"));
  // Exactly one subcommand: a bare `mac-gateway` is a parse error, and the dispatch below can rely
  // on one having been chosen.
  app.require_subcommand(1);

  mac::settings::SettingsFlags serveFlags;
  auto* serve = app.add_subcommand("serve", "Serve the planners' browsers");
  serveFlags.AddTo(*serve, GatewaySchema());

  auto* planner = app.add_subcommand("planner", "Add, remove or list the planners");
  planner->require_subcommand(1);

  PlannerChange change;
  // Plain strings do not tell "not given" from "given as empty"; the option's count() does that
  // below, so `--branch ""` counts as given.
  std::string branch, branchName;
  bool fixed = false, notFixed = false, passwordStdin = false;
  // One for each subcommand, since each registers its own pair of options.
  PlannersFileChoice addFile, removeFile, disableFile, enableFile, listFile;
  auto* add = planner->add_subcommand(
      "add", "Add a planner, or set one's password and what else is given, keeping the rest");
  add->add_option("name", change.Name, "The planner's login name")->required();
  auto* branchOption = add->add_option("--branch", branch, "The planner's branch code (a new planner needs one)");
  auto* branchNameOption = add->add_option("--branch-name", branchName, "The branch's name");
  auto* notFixedOption = add->add_flag("--branch-not-fixed", notFixed, "The planner may pick another branch");
  add->add_flag("--branch-fixed", fixed, "The planner works on their branch only (a new planner's default)")
      ->excludes(notFixedOption);
  add->add_flag("--password-stdin", passwordStdin, "Read the password from the first line of stdin");
  addFile.AddTo(add);

  std::string removeName, disableName, enableName;
  auto* remove = planner->add_subcommand("remove", "Remove a planner");
  remove->add_option("name", removeName, "The planner's login name")->required();
  removeFile.AddTo(remove);

  auto* disable = planner->add_subcommand("disable", "Keep a planner but refuse their logins and end their sessions");
  disable->add_option("name", disableName, "The planner's login name")->required();
  disableFile.AddTo(disable);
  auto* enable = planner->add_subcommand("enable", "Let a disabled planner log in again");
  enable->add_option("name", enableName, "The planner's login name")->required();
  enableFile.AddTo(enable);

  auto* list = planner->add_subcommand("list", "List the planners, their branches and last logins");
  listFile.AddTo(list);

  // Returns from main on a parse error, and also after --help and --version. The variables bound
  // above are filled only once this line is passed.
  CLI11_PARSE(app, argc, argv);
  try {
    if (serve->parsed()) {
      // Built before the print request is looked at, so --print-config also reports a
      // configuration that is refused, with exit status 1.
      const GatewayConfig config = GatewayConfigFrom(serveFlags.Read());
      if (!serveFlags.PrintRequested()) return Serve(config);
      mac::settings::PrintSettings(std::cout, "mac-gateway", config.InForce);
      return 0;
    }
    if (add->parsed()) {
      // What was not given stays unset in `change`, which is how AddPlanner knows to keep the
      // planner's present value.
      if (branchOption->count() > 0) change.Branch = branch;
      if (branchNameOption->count() > 0) change.BranchName = branchName;
      // --branch-fixed gives true; --branch-not-fixed leaves `fixed` false and so gives false;
      // with neither the field stays unset. The two exclude each other, so `fixed` alone decides.
      if (fixed || notFixed) change.BranchFixed = fixed;
      // The source is handed over, not the password, so nothing is read before AddPlanner asks for
      // it. Path() runs before that call, so a faulty configuration is reported without a password
      // having been typed.
      AddPlanner(addFile.Path(), change, passwordStdin ? PasswordSource(PasswordFromStdin) : PasswordFromTerminal,
                 std::cout);
    } else if (remove->parsed()) {
      RemovePlanner(removeFile.Path(), removeName, std::cout);
    } else if (disable->parsed()) {
      SetPlannerDisabled(disableFile.Path(), disableName, true, std::cout);
    } else if (enable->parsed()) {
      SetPlannerDisabled(enableFile.Path(), enableName, false, std::cout);
    } else {
      // Only `list` is left here, as the planner command requires exactly one subcommand.
      ListPlanners(listFile.Path(), std::cout);
    }
    return 0;
  } catch (const std::exception& e) {
    // Errors of every subcommand that derive from std::exception end here: one line on stderr and
    // exit status 1, which keeps stdout for the command's own output.
    std::cerr << "mac-gateway: " << e.what() << '\n';
    return 1;
  }
}
