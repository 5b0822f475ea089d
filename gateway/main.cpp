// mac-gateway: the session gateway of the browser front end.
//   mac-gateway serve [--config gateway.toml]
//   mac-gateway --version
//   mac-gateway planner add NAME --branch CODE [--branch-name TEXT] [--branch-not-fixed]
//                           [--password-stdin] [--planners-file F | --config F]
//   mac-gateway planner remove NAME [--planners-file F | --config F]
//   mac-gateway planner list [--planners-file F | --config F]
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "gateway/Gateway.h"
#include "gateway/GatewayConfig.h"
#include "gateway/GatewayServer.h"
#include "gateway/PlannerCommand.h"
#include "mac/Version.h"
#include "platform/service/ServiceNotify.h"

namespace {

using namespace mac::gateway;

std::optional<std::filesystem::path> ConfigFile(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return std::filesystem::path(text);
}

// The planners file a planner command changes: named on the command line, or the one of the
// gateway's configuration.
struct PlannersFileChoice {
  std::string File;
  std::string Config;

  void AddTo(CLI::App* command) {
    auto* file = command->add_option("--planners-file", File, "The planners file");
    command->add_option("--config", Config, "The gateway's configuration, for its planners_file")->excludes(file);
  }
  std::filesystem::path Path() const {
    if (!File.empty()) return File;
    return LoadGatewayConfig(ConfigFile(Config)).PlannersFile;
  }
};

// Serves until SIGINT or SIGTERM, which end every session and its process.
int Serve(const std::string& configFile) {
  const GatewayConfig config = LoadGatewayConfig(ConfigFile(configFile));
  // Signals are taken by a thread of their own, and the session processes start with none
  // blocked.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::mutex logMutex;
  const auto log = [&logMutex](std::string_view line) {
    std::lock_guard lock(logMutex);
    std::cerr << "mac-gateway: " << line << std::endl;
  };
  Gateway gateway(config, [&log](const std::string& line) { log(line); });
  mac::http::ServerSettings settings;
  settings.Host = config.ListenHost;
  settings.Port = config.ListenPort;
  settings.Log = log;
  GatewayServer server(gateway, settings);
  const int port = server.Start();
  log("listening on " + config.ListenHost + ":" + std::to_string(port));
  mac::service::NotifyServiceManager("READY=1");
  int received = 0;
  sigwait(&signals, &received);
  mac::service::NotifyServiceManager("STOPPING=1");
  log("stopping");
  gateway.Shutdown();
  server.Stop(std::chrono::seconds(2));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Session gateway: many planners at once on the browser front end"};
  app.set_version_flag("--version", std::string("mac-gateway ") + mac::kVersion);
  app.require_subcommand(1);

  std::string serveConfig;
  auto* serve = app.add_subcommand("serve", "Serve the planners' browsers");
  serve->add_option("--config", serveConfig, "The gateway's configuration (TOML)");

  auto* planner = app.add_subcommand("planner", "Add, remove or list the planners");
  planner->require_subcommand(1);

  Planner entry;
  bool notFixed = false, passwordStdin = false;
  PlannersFileChoice addFile, removeFile, listFile;
  auto* add = planner->add_subcommand("add", "Add a planner, or change one's password and branch");
  add->add_option("name", entry.Name, "The planner's login name")->required();
  add->add_option("--branch", entry.Branch, "The planner's branch code")->required();
  add->add_option("--branch-name", entry.BranchName, "The branch's name");
  add->add_flag("--branch-not-fixed", notFixed, "The planner may pick another branch");
  add->add_flag("--password-stdin", passwordStdin, "Read the password from the first line of stdin");
  addFile.AddTo(add);

  std::string removeName;
  auto* remove = planner->add_subcommand("remove", "Remove a planner");
  remove->add_option("name", removeName, "The planner's login name")->required();
  removeFile.AddTo(remove);

  auto* list = planner->add_subcommand("list", "List the planners and their branches");
  listFile.AddTo(list);

  CLI11_PARSE(app, argc, argv);
  try {
    if (serve->parsed()) return Serve(serveConfig);
    if (add->parsed()) {
      entry.BranchFixed = !notFixed;
      AddPlanner(addFile.Path(), entry, passwordStdin ? PasswordSource(PasswordFromStdin) : PasswordFromTerminal,
                 std::cout);
    } else if (remove->parsed()) {
      RemovePlanner(removeFile.Path(), removeName, std::cout);
    } else {
      ListPlanners(listFile.Path(), std::cout);
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "mac-gateway: " << e.what() << '\n';
    return 1;
  }
}
