#pragma once
// What `mac-appserver serve` runs with. Every setting has a flag (--head-timeout), a key of the
// TOML file given by --config (head_timeout) and an environment variable
// (MAC_APPSERVER_HEAD_TIMEOUT); a flag wins over the variable, the variable over the file, the
// file over the default.
//
//   listen = "127.0.0.1:8211"
//   db = "postgresql://mac@db.internal/mac"   # or "sqlite:var/app.db"
//   token_file = "/etc/mac/token"
//   threads = 8                # database workers: calls served at once
//   io_threads = 2             # HTTP event loops
//   max_connections = 16384    # idle ones included; past it 503
//   body_limit = 1048576       # bytes; 413 past it
//   head_timeout = 10          # seconds, fractions allowed
//   body_timeout = 10
//   idle_timeout = 15          # between the requests of a kept-alive client (5 to 30 advised)
//   write_timeout = 10
//   keep_alive_requests = 10000
//   call_timeout = 15          # a call's deadline; keep it under the clients' timeout
//   stop_grace = 20            # on SIGTERM, how long calls under way may take to finish
//   max_delta_changes = 10000  # changes one save may carry
//   max_answer_rows = 20000    # rows one read may answer
//   max_answer_bytes = 16777216
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "appserver/AppServer.h"
#include "appserver/CallLimits.h"

namespace CLI {
class App;
class Option;
}

namespace mac::appserver {

struct ServeConfig {
  std::string Listen = "127.0.0.1:8211";
  std::string Db = "sqlite:var/app.db";
  std::string TokenFile;
  ServerOptions Server;  // Host, Port and Token come from Listen and TokenFile
  CallLimits Limits;     // what one call may cost the database
  std::chrono::milliseconds StopGrace{20'000};
};

// The flags as the command line gave them, by key; absent when not given.
class ServeFlags {
public:
  // Adds --config and one flag per setting to Command.
  void AddTo(CLI::App& command);
  std::optional<std::string> Given(const std::string& key) const;
  const std::string& ConfigFile() const { return configFile_; }

private:
  std::map<std::string, std::string> values_;
  std::map<std::string, CLI::Option*> options_;
  std::string configFile_;
};

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> ProcessEnvironment(const std::string& name);

// Raises std::invalid_argument naming the flag, variable or file key for a value it cannot take, and for
// an unknown key or a file it cannot read.
ServeConfig ResolveServeConfig(const ServeFlags& flags,
                               const EnvironmentLookup& environment = ProcessEnvironment);

// "HOST:PORT", the host possibly in brackets for IPv6.
void SplitListen(const std::string& listen, std::string& host, int& port);

}  // namespace mac::appserver
