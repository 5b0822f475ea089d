/*
 * Declares the server's settings and turns the values read into the structure the server starts
 * with. ServeSchema gives each key its kind, default, help text and, where they apply, bounds;
 * ServeConfigFrom then copies the values by key name into the server options, the call limits and
 * the process's own fields. Rules that a kind and bounds cannot express, such as the accepted
 * words and the link between two keys, are checked during that copy. A new key therefore needs
 * both an entry in the schema and a line in the copy.
 */
#include "appserver/ServeConfig.h"

#include "appserver/DatabaseAddress.h"

namespace mac::appserver {

namespace {

using settings::Kind;

// The keys read through this have lower bounds of 0 or more, so a value within them cannot wrap to
// a huge unsigned number.
std::size_t Size(const settings::Settings& s, std::string_view name) {
  return static_cast<std::size_t>(s.Whole(name));
}

}  // namespace

// The numbers after a help text are the lowest and highest value. For "db" the pair 0, 0 only
// fills the places before the function that masks passwords. Most timeouts start at 0.01, which
// excludes zero, while stop_grace and drain_delay accept it. The top of max_answer_bytes,
// 4294967296, is shifted as a 64-bit integer because a 32-bit int cannot hold it.
const settings::Schema& ServeSchema() {
  static const settings::Schema schema(
      "APPSERVER",
      {
          {"listen", Kind::Address, "127.0.0.1:8211", "HOST:PORT to listen on"},
          {"db", Kind::Text, "sqlite:var/app.db", "sqlite:PATH or postgresql://...", 0, 0,
           [](const std::string& v) { return MaskPasswords(v); }},
          {"token_file", Kind::Path, "", "File whose first line is the bearer token"},
          {"threads", Kind::Whole, "8", "Database workers: calls served at once", 1, 1024},
          {"io_threads", Kind::Whole, "0", "HTTP event loop threads (0: one per core the process may use)", 0, 64},
          {"max_connections", Kind::Whole, "16384", "Connections open at once, idle ones included (503 past it)",
           1, 1'000'000},
          {"body_limit", Kind::Whole, "1048576", "Largest request body in bytes (413 past it)", 1024, 256 << 20},
          {"head_timeout", Kind::Seconds, "10", "Seconds for a request's head", 0.01, 3600},
          {"body_timeout", Kind::Seconds, "10", "Seconds for a request's body, from the end of its head", 0.01,
           3600},
          {"idle_timeout", Kind::Seconds, "15", "Seconds a kept-alive client may stay silent between requests",
           0.01, 3600},
          {"write_timeout", Kind::Seconds, "10", "Seconds for writing an answer", 0.01, 3600},
          {"keep_alive_requests", Kind::Whole, "10000", "Requests on one connection before it is closed", 1,
           1'000'000'000},
          {"call_timeout", Kind::Seconds, "15", "Seconds a call may take, under the clients' own timeout", 0.01,
           3600},
          {"stop_grace", Kind::Seconds, "20", "Seconds the calls under way get to finish on SIGTERM", 0, 3600},
          {"max_delta_changes", Kind::Whole, "10000", "Changes one save may carry", 1, 10'000'000},
          {"max_answer_rows", Kind::Whole, "20000", "Rows one read may answer", 1, 100'000'000},
          {"max_answer_bytes", Kind::Whole, "16777216", "Bytes one read's answer may take", 1024,
           static_cast<double>(std::int64_t{1} << 32)},
          {"metrics_access", Kind::Text, "loopback",
           "Who may read /metrics: loopback peers, or any peer with the token (token)"},
          {"drain_delay", Kind::Seconds, "0",
           "Seconds between SIGTERM and the stop, /ready answering 503 meanwhile", 0, 3600},
          {"log_format", Kind::Text, "text", "Log lines as text, or as one JSON object per line (json)"},
      });
  return schema;
}

ServeConfig ServeConfigFrom(const settings::Settings& s) {
  ServeConfig c;
  const settings::HostPort listen = s.Address("listen");
  c.Server.Host = listen.Host;
  c.Server.Port = listen.Port;
  c.Db = s.Text("db");
  // Only the path is kept; the file is not opened here. An empty path means no token file, which
  // the metrics check below relies on.
  c.TokenFile = s.Path("token_file").string();
  c.Server.Threads = Size(s, "threads");
  // A 0 is passed on as it is; the count of cores is not worked out here.
  c.Server.IoThreads = Size(s, "io_threads");
  c.Server.MaxConnections = Size(s, "max_connections");
  c.Server.BodyLimit = Size(s, "body_limit");
  c.Server.HeadTimeout = s.Seconds("head_timeout");
  c.Server.BodyTimeout = s.Seconds("body_timeout");
  c.Server.IdleTimeout = s.Seconds("idle_timeout");
  c.Server.WriteTimeout = s.Seconds("write_timeout");
  c.Server.KeepAliveMaxRequests = Size(s, "keep_alive_requests");
  c.Server.CallTimeout = s.Seconds("call_timeout");
  c.StopGrace = s.Seconds("stop_grace");
  c.Limits.MaxDeltaChanges = Size(s, "max_delta_changes");
  c.Limits.MaxAnswerRows = Size(s, "max_answer_rows");
  c.Limits.MaxAnswerBytes = Size(s, "max_answer_bytes");
  c.DrainDelay = s.Seconds("drain_delay");
  // An unknown word yields an empty optional. Refuse has to throw, since the value is dereferenced
  // straight after it.
  const auto access = metrics::MetricsAccessNamed(s.Text("metrics_access"));
  if (!access) s.Refuse("metrics_access", "expected loopback or token");
  c.Server.MetricsAccess = *access;
  // Needs both TokenFile and MetricsAccess already set, so it must stay below those assignments.
  // With metrics_access "token" and no token_file, no peer could present a token, and the
  // configuration is refused at start.
  if (c.Server.MetricsAccess == metrics::MetricsAccess::Token && c.TokenFile.empty())
    s.Refuse("metrics_access", "expected loopback without a token_file");
  const auto format = service::LogFormatNamed(s.Text("log_format"));
  if (!format) s.Refuse("log_format", "expected text or json");
  // The format is stored twice, for the process's own lines and for the server's; set both
  // together or the log would mix text and JSON.
  c.LogFormat = *format;
  c.Server.LogFormat = *format;
  c.InForce = s;
  return c;
}

}  // namespace mac::appserver
