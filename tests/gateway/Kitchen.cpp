/*
 * Builds a whole working gateway in a temporary directory and takes it down again. The constructor
 * works in strict order, since later steps use the paths and ports of earlier ones: the demo
 * database, the host configuration and its local database, the planners file, then the gateway and
 * its web front. Log lines come in through a callback and are read back by Log(), both under one
 * mutex.
 */
#include "tests/gateway/Kitchen.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "appserver/DemoData.h"
#include "gateway/PasswordHash.h"
#include "gateway/PlannersFile.h"
#include "platform/text/Convert.h"

namespace mac::gateway::testing {

namespace {

// Runs the command through the shell with stderr folded into the output, so that the exception for
// a non-zero exit carries the program's own message.
std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (::pclose(pipe) != 0) throw std::runtime_error(command + " failed: " + out);
  return out;
}

}  // namespace

bool HostServesTheWeb() {
  try {
    // The single quotes keep a program path with spaces in one piece. A host that cannot run or
    // exits with an error makes Run throw, which counts as having no web front end.
    return Run(std::string("'") + MAC_HOST_PROGRAM + "' --help").find("--web") != std::string::npos;
  } catch (const std::exception&) {
    return false;
  }
}

Kitchen::Kitchen(KitchenOptions options) {
  appserver::LoadDemoData(server_.Database(), mac::Date());
  const auto dir = dir_.Path();
  const auto hostConfig = dir_.Write("host.toml", "[local_db]\npath = \"" + (dir / "local.db").string() +
                                                      "\"\n\n[module]\npath = \"" MAC_MODULE_PATH "\"\n");
  Run(std::string("'") + MAC_HOST_PROGRAM + "' init-local-db --config '" + hostConfig.string() + "' --demo");

  Planners planners;
  // Hashed once and given to every planner, so they all log in with the same password.
  const std::string hash = HashPassword(kKitchenPassword);
  for (const auto& [name, branch] : options.Planners) planners[name] = {name, hash, branch, "", true};
  SavePlanners(dir / "planners.toml", planners);

  GatewayConfig config;
  config.ListenPort = 0;
  config.PlannersFile = dir / "planners.toml";
  config.RuntimeDir = dir / "run";
  config.HostProgram = MAC_HOST_PROGRAM;
  config.HostConfig = hostConfig;
  config.ServerHost = server_.Host();
  config.ServerPort = server_.Port();
  config.Limits = options.Limits;
  config.MessageLimitBytes = options.MessageLimitBytes;
#ifdef MAC_SANITIZED_BUILD
  // The sanitizers reserve terabytes of address space up front.
  config.SessionMemoryBytes = 0;
#endif
  // The callback uses logMutex_ and log_ through this; both are declared before gateway_, so they
  // outlive it.
  gateway_ = std::make_unique<Gateway>(config, service::LogWriter(service::LogFormat::Text, [this](std::string_view line) {
    std::lock_guard lock(logMutex_);
    log_ += std::string(line) + "\n";
  }));
  http::ServerSettings settings;
  settings.Port = 0;
  front_ = std::make_unique<GatewayServer>(*gateway_, settings);
  // Port 0 asked the system for a free port; the one really taken is known only from here on.
  port_ = front_->Start();
}

Kitchen::~Kitchen() {
  // Both calls come before any member is destroyed; front_ then goes before the gateway_ it refers
  // to.
  gateway_->Shutdown();
  front_->Stop(std::chrono::milliseconds(500));
}

std::string Kitchen::Log() const {
  std::lock_guard lock(logMutex_);
  return log_;
}

}  // namespace mac::gateway::testing
