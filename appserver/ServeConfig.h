#pragma once
// What `mac-appserver serve` runs with: the keys it declares to the settings reader
// (platform/settings). Every key has a flag (--head-timeout), a key of the TOML file given by
// --config (head_timeout) and a variable (MAC_APPSERVER_HEAD_TIMEOUT); `mac-appserver serve
// --print-config` lists them with their values in force.
//
//   listen = "127.0.0.1:8211"
//   db = "postgresql://mac@db.internal/mac"   # or "sqlite:var/app.db"
//   token_file = "/etc/mac/token"
//   threads = 8                # database workers: calls served at once
//   io_threads = 0             # HTTP event loops; 0: one per core the process may use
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
//   metrics_access = "loopback"  # or "token": /metrics for any peer with the token
//   drain_delay = 0            # seconds /ready answers 503 after SIGTERM before the stop
//   log_format = "text"        # or "json": one object per line
#include <chrono>
#include <string>

#include "appserver/AppServer.h"
#include "appserver/CallLimits.h"
#include "platform/service/LogLine.h"
#include "platform/settings/Settings.h"

namespace mac::appserver {

struct ServeConfig {
  std::string Db;
  std::string TokenFile;
  ServerOptions Server;  // Host, Port and Token come from listen and token_file
  CallLimits Limits;     // what one call may cost the database
  std::chrono::milliseconds StopGrace{20'000};
  std::chrono::milliseconds DrainDelay{0};
  service::LogFormat LogFormat = service::LogFormat::Text;
  settings::Settings InForce;  // for --print-config and the log line at start
};

const settings::Schema& ServeSchema();

// Throws settings::SettingsError naming the source of a value the server cannot take.
ServeConfig ServeConfigFrom(const settings::Settings& settings);

}  // namespace mac::appserver
