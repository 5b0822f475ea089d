/*
 * Declares the gateway's settings as one table of keys, with kind, default, help text and range,
 * and turns a set of read values into the typed GatewayConfig. The table and the conversion are
 * joined only by the key names, so a key added, renamed or dropped in one must be changed in the
 * other. Rules that a single key's range cannot express, such as a gap in the range, a fixed set
 * of words or one key depending on another, are checked during the conversion and refused under
 * the key's name.
 */
#include "gateway/GatewayConfig.h"

namespace mac::gateway {
namespace {

using settings::Kind;

// The cast has no check of its own, so it relies on the schema's lower bounds (1, 4 or 16 for the
// keys read this way). A negative value would wrap to a huge count.
std::size_t Size(const settings::Settings& s, std::string_view name) {
  return static_cast<std::size_t>(s.Whole(name));
}

// Addresses separated by commas or blanks; none at all trusts no proxy.
std::vector<std::string> AddressList(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (const char c : text + ',') {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!current.empty()) out.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before the next address is
      // gathered.
      current.clear();
    } else {
      current += c;
    }
  }
  return out;
}

}  // namespace

const settings::Schema& GatewaySchema() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const settings::Schema schema(
      "GATEWAY",
      {
          {"listen", Kind::Address, "127.0.0.1:8300", "HOST:PORT the browsers (or nginx) reach the gateway on"},
          {"planners_file", Kind::Path, "planners.toml", "The planners file"},
          {"runtime_dir", Kind::Path, "", "The sessions' private directories (empty: a fresh temporary one)"},
          {"host_program", Kind::Path, "", "The host program (empty: mac-host beside the gateway)"},
          {"host_config", Kind::Path, "", "The host's configuration (empty: the host's defaults)"},
          {"server_host", Kind::Text, "127.0.0.1", "The application server every session talks to"},
          {"server_port", Kind::Whole, "8211", "The application server's port", 1, 65535},
          {"server_token_file", Kind::Path, "", "File whose first line is the application server's token"},
          {"behind_tls", Kind::Flag, "false", "The browsers use https: cookies are Secure"},
          {"public_origin", Kind::Text, "", "The Origin a WebSocket must come from (empty: the request's own)"},
          {"sessions_per_planner", Kind::Whole, "2", "Sessions one planner may have open", 1, 1000},
          {"sessions_total", Kind::Whole, "50", "Sessions open at once", 1, 100000},
          {"grace_period", Kind::Seconds, "60", "Seconds without a browser before a session ends", 1, 86400},
          {"session_lifetime", Kind::Seconds, "43200", "Seconds from login before a session ends", 1, 7 * 86400},
          {"session_memory_mb", Kind::Whole, "1024", "Address space of a session's process (0: unbounded)", 0,
           1 << 20},
          {"session_tasks", Kind::Whole, "64", "Processes and threads of one session", 4, 100000},
          {"session_start_timeout", Kind::Seconds, "15", "Seconds for a session's process to be ready", 1, 600},
          {"idle_timeout", Kind::Seconds, "1800", "Seconds without a key or click before a session ends", 1,
           7 * 86400},
          {"message_limit_kb", Kind::Whole, "1024",
           "The largest message a page may send, in KiB (the gateway hands it to each host)", 16, 65536},
          {"trusted_proxies", Kind::Text, "127.0.0.1, ::1",
           "Proxies whose X-Real-IP / X-Forwarded-For names the client (commas or blanks between)"},
          {"log_format", Kind::Text, "text", "Log lines as text, or as one JSON object per line (json)"},
          {"metrics_access", Kind::Text, "loopback",
           "Who may read /metrics: peers of this machine (loopback), or any peer with the token (token)"},
          {"metrics_token_file", Kind::Path, "",
           "File whose first line is the token /metrics asks for with metrics_access = token"},
      });
  return schema;
}

// Overwrites the initialisers in GatewayConfig for every key of the schema, so a default changed
// there alone has no effect here. FailedLogins has no key and keeps its own defaults.
GatewayConfig GatewayConfigFrom(const settings::Settings& s) {
  GatewayConfig c;
  const settings::HostPort listen = s.Address("listen");
  c.ListenHost = listen.Host;
  c.ListenPort = listen.Port;
  c.PlannersFile = s.Path("planners_file");
  c.RuntimeDir = s.Path("runtime_dir");
  c.HostProgram = s.Path("host_program");
  c.HostConfig = s.Path("host_config");
  c.ServerHost = s.Text("server_host");
  c.ServerPort = static_cast<int>(s.Whole("server_port"));
  c.ServerTokenFile = s.Path("server_token_file");
  c.BehindTls = s.Flag("behind_tls");
  c.PublicOrigin = s.Text("public_origin");
  c.Limits.PerPlanner = Size(s, "sessions_per_planner");
  c.Limits.Total = Size(s, "sessions_total");
  c.Limits.Grace = s.Seconds("grace_period");
  c.Limits.Lifetime = s.Seconds("session_lifetime");
  // 0 leaves it unbounded (a host built with the sanitizers reserves terabytes).
  const auto mb = s.Whole("session_memory_mb");
  // The schema's range runs from 0 without a gap, so 1 to 63 must be refused here.
  if (mb > 0 && mb < 64) s.Refuse("session_memory_mb", "expected 0 or at least 64");
  // Widened before the shift because the upper bound, 1 << 20 MiB, is 1 << 40 bytes and needs more
  // than 32 bits. 1024 becomes 1073741824, and 0 stays 0.
  c.SessionMemoryBytes = static_cast<std::uint64_t>(mb) << 20;
  c.SessionTasks = Size(s, "session_tasks");
  c.SessionStartTimeout = s.Seconds("session_start_timeout");
  c.Limits.Idle = s.Seconds("idle_timeout");
  c.MessageLimitBytes = Size(s, "message_limit_kb") << 10;
  // Replaces the two loopback addresses of the initialiser, so a blank setting leaves the list
  // empty.
  c.TrustedProxies = AddressList(s.Text("trusted_proxies"));
  const auto format = service::LogFormatNamed(s.Text("log_format"));
  // Refuse has to throw here, since the next line dereferences the optional.
  if (!format) s.Refuse("log_format", "expected text or json");
  c.LogFormat = *format;
  const auto access = metrics::MetricsAccessNamed(s.Text("metrics_access"));
  if (!access) s.Refuse("metrics_access", "expected loopback or token");
  c.MetricsAccess = *access;
  c.MetricsTokenFile = s.Path("metrics_token_file");
  // Needs both keys, so it comes after both are read. The reverse, a token file given with
  // loopback, is accepted.
  if (c.MetricsAccess == metrics::MetricsAccess::Token && c.MetricsTokenFile.empty())
    s.Refuse("metrics_access", "expected loopback without a metrics_token_file");
  c.InForce = s;
  return c;
}

}  // namespace mac::gateway
