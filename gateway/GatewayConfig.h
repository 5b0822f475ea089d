#pragma once
// The gateway's settings, the keys it declares to the settings reader (platform/settings): each
// a key of the TOML file, a variable MAC_GATEWAY_<KEY> and a flag --<key> of serve; `mac-gateway
// serve --print-config` lists them with their values in force.
//
//   listen = "127.0.0.1:8300"            # where the browsers (or nginx) reach the gateway
//   planners_file = "/etc/mac-gateway/planners.toml"
//   runtime_dir = "/run/mac-gateway"     # the sessions' private directories
//   host_program = "/usr/bin/mac-host"
//   host_config = "/etc/mac/host.toml"   # the host's module, local database and locale
//   server_host = "127.0.0.1"            # the application server every session talks to
//   server_port = 8211
//   server_token_file = "/etc/mac/token"
//   behind_tls = true                    # the browsers use https: cookies are Secure
//   public_origin = "https://kitchen.example"  # the Origin a WebSocket must come from
//   sessions_per_planner = 2
//   sessions_total = 50
//   grace_period = 60                    # seconds without a browser before a session ends
//   session_lifetime = 43200             # seconds from login
//   session_memory_mb = 1024             # address space of one session's process (0: unbounded)
//   session_tasks = 64                   # processes and threads of one session
//   session_start_timeout = 15           # seconds for a session's process to be ready
//   idle_timeout = 1800                  # seconds without a key or click before a session ends
//   trusted_proxies = "127.0.0.1, ::1"   # whose X-Real-IP / X-Forwarded-For names the client
//   log_format = "text"                  # or "json": one object per line
//   message_limit_kb = 1024              # the largest message a page may send (host's too)
//   metrics_access = "loopback"          # or "token": /metrics for any peer with the token
//   metrics_token_file = "/etc/mac-gateway/metrics-token"  # that token, for metrics_access = "token"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gateway/Clock.h"
#include "gateway/LoginThrottle.h"
#include "gateway/SessionTable.h"
#include "platform/metrics/MetricsAccess.h"
#include "platform/service/LogLine.h"
#include "platform/settings/Settings.h"

namespace mac::gateway {

struct GatewayConfig {
  std::string ListenHost = "127.0.0.1";
  int ListenPort = 8300;
  std::filesystem::path PlannersFile = "planners.toml";
  std::filesystem::path RuntimeDir;  // empty: a fresh directory under the system's temporary one
  std::filesystem::path HostProgram; // empty: mac-host beside the gateway's own executable
  std::filesystem::path HostConfig;  // empty: the host's defaults
  std::string ServerHost = "127.0.0.1";
  int ServerPort = 8211;
  std::filesystem::path ServerTokenFile;
  bool BehindTls = false;
  std::string PublicOrigin;  // empty: the scheme and the Host header of the request
  SessionLimits Limits;
  std::uint64_t SessionMemoryBytes = 1024ull << 20;  // 0: unbounded
  std::size_t SessionTasks = 64;  // past it the session's process is ended
  Duration SessionStartTimeout = std::chrono::seconds(15);
  std::vector<std::string> TrustedProxies = {"127.0.0.1", "::1"};
  // Both ends of the page's socket keep it: the gateway hands it to each host it starts.
  std::size_t MessageLimitBytes = 1024 * 1024;
  LoginThrottle::Options FailedLogins;  // not in the file: the defaults suit every kitchen
  service::LogFormat LogFormat = service::LogFormat::Text;
  metrics::MetricsAccess MetricsAccess = metrics::MetricsAccess::Loopback;
  std::filesystem::path MetricsTokenFile;  // read at start; empty with Loopback
  settings::Settings InForce;  // for --print-config and the log line at start
};

const settings::Schema& GatewaySchema();

// Throws settings::SettingsError naming the source of a value the gateway cannot take.
GatewayConfig GatewayConfigFrom(const settings::Settings& settings);

}  // namespace mac::gateway
