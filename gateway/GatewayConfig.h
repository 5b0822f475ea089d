#pragma once
// The gateway's configuration: a TOML file of plain keys, each also settable by an environment
// variable MAC_GATEWAY_<KEY> (upper case), which wins over the file.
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
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gateway/Clock.h"
#include "gateway/LoginThrottle.h"
#include "gateway/SessionTable.h"

namespace mac::gateway {

class GatewayConfigError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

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
  LoginThrottle::Options FailedLogins;  // not in the file: the defaults suit every kitchen
};

using EnvironmentLookup = std::optional<std::string> (*)(const std::string& name);
std::optional<std::string> ProcessEnvironmentValue(const std::string& name);

// Reads the file (when given), then the environment over it. Relative paths in the file are
// taken from the file's directory. Throws GatewayConfigError naming the file or variable and
// the key for an unreadable or malformed file, an unknown key, or a value of the wrong kind.
GatewayConfig LoadGatewayConfig(const std::optional<std::filesystem::path>& file,
                                EnvironmentLookup environment = ProcessEnvironmentValue);

}  // namespace mac::gateway
