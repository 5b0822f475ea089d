#include "appserver/ServeConfig.h"

#include <CLI/CLI.hpp>
#include <toml++/toml.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace mac::appserver {

namespace {

// Every source gives a setting as a text: a flag, a variable, or a TOML value written out.
std::string NodeText(const std::string& where, const toml::node& node) {
  if (const auto text = node.value_exact<std::string>()) return *text;
  if (const auto whole = node.value_exact<std::int64_t>()) return std::to_string(*whole);
  if (const auto real = node.value_exact<double>()) {
    std::ostringstream out;
    out << *real;
    return out.str();
  }
  throw std::invalid_argument(where + ": expected a text or a number");
}

std::size_t Count(const std::string& where, const std::string& text, std::int64_t low,
                  std::int64_t high) {
  std::int64_t n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || ec != std::errc() || ptr != end || n < low || n > high)
    throw std::invalid_argument(where + ": expected a whole number from " + std::to_string(low) +
                                " to " + std::to_string(high) + ", found \"" + text + "\"");
  return static_cast<std::size_t>(n);
}

std::chrono::milliseconds Seconds(const std::string& where, const std::string& text, double low,
                                  double high) {
  char* end = nullptr;
  const double s = std::strtod(text.c_str(), &end);
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      end != text.c_str() + text.size() || !(s >= low && s <= high))
    throw std::invalid_argument(where + ": expected a number of seconds from " +
                                std::to_string(low) + " to " + std::to_string(high) +
                                ", found \"" + text + "\"");
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(s * 1000)));
}

struct Setting {
  const char* Key;
  const char* Help;
  std::function<void(ServeConfig&, const std::string& where, const std::string& text)> Apply;
};

const std::vector<Setting>& Settings() {
  using C = ServeConfig;
  using W = const std::string&;
  static const std::vector<Setting> settings = {
      {"listen", "HOST:PORT to listen on", [](C& c, W, W t) { c.Listen = t; }},
      {"db", "sqlite:PATH or postgresql://...", [](C& c, W, W t) { c.Db = t; }},
      {"token_file", "File whose first line is the bearer token",
       [](C& c, W, W t) { c.TokenFile = t; }},
      {"threads", "Database workers: calls served at once",
       [](C& c, W w, W t) { c.Server.Threads = Count(w, t, 1, 1024); }},
      {"io_threads", "HTTP event loop threads (default: one per core the process may use)",
       [](C& c, W w, W t) { c.Server.IoThreads = Count(w, t, 1, 64); }},
      {"max_connections", "Connections open at once, idle ones included (503 past it)",
       [](C& c, W w, W t) { c.Server.MaxConnections = Count(w, t, 1, 1'000'000); }},
      {"body_limit", "Largest request body in bytes (413 past it)",
       [](C& c, W w, W t) { c.Server.BodyLimit = Count(w, t, 1024, 256 << 20); }},
      {"head_timeout", "Seconds for a request's head",
       [](C& c, W w, W t) { c.Server.HeadTimeout = Seconds(w, t, 0.01, 3600); }},
      {"body_timeout", "Seconds for a request's body, from the end of its head",
       [](C& c, W w, W t) { c.Server.BodyTimeout = Seconds(w, t, 0.01, 3600); }},
      {"idle_timeout", "Seconds a kept-alive client may stay silent between requests",
       [](C& c, W w, W t) { c.Server.IdleTimeout = Seconds(w, t, 0.01, 3600); }},
      {"write_timeout", "Seconds for writing an answer",
       [](C& c, W w, W t) { c.Server.WriteTimeout = Seconds(w, t, 0.01, 3600); }},
      {"keep_alive_requests", "Requests on one connection before it is closed",
       [](C& c, W w, W t) { c.Server.KeepAliveMaxRequests = Count(w, t, 1, 1'000'000'000); }},
      {"call_timeout", "Seconds a call may take, under the clients' own timeout",
       [](C& c, W w, W t) { c.Server.CallTimeout = Seconds(w, t, 0.01, 3600); }},
      {"stop_grace", "Seconds the calls under way get to finish on SIGTERM",
       [](C& c, W w, W t) { c.StopGrace = Seconds(w, t, 0, 3600); }},
      {"max_delta_changes", "Changes one save may carry",
       [](C& c, W w, W t) { c.Limits.MaxDeltaChanges = Count(w, t, 1, 10'000'000); }},
      {"max_answer_rows", "Rows one read may answer",
       [](C& c, W w, W t) { c.Limits.MaxAnswerRows = Count(w, t, 1, 100'000'000); }},
      {"max_answer_bytes", "Bytes one read's answer may take",
       [](C& c, W w, W t) { c.Limits.MaxAnswerBytes = Count(w, t, 1024, std::int64_t{1} << 32); }},
  };
  return settings;
}

std::string Flag(const Setting& s) {
  std::string flag = std::string("--") + s.Key;
  for (char& c : flag)
    if (c == '_') c = '-';
  return flag;
}

std::string Variable(const Setting& s) {
  std::string name = "MAC_APPSERVER_";
  for (const char* p = s.Key; *p; ++p)
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return name;
}

void ApplyFile(ServeConfig& config, const std::string& file) {
  toml::table root;
  try {
    root = toml::parse_file(file);
  } catch (const toml::parse_error& e) {
    throw std::invalid_argument(file + ":" + std::to_string(e.source().begin.line) + ": " +
                                std::string(e.description()));
  }
  for (const auto& [key, node] : root) {
    const std::string where = file + ": " + std::string(key.str());
    const auto& settings = Settings();
    const auto it = std::find_if(settings.begin(), settings.end(),
                                 [&](const Setting& s) { return key.str() == s.Key; });
    if (it == settings.end()) throw std::invalid_argument(where + ": unknown key");
    it->Apply(config, where, NodeText(where, node));
  }
}

}  // namespace

void ServeFlags::AddTo(CLI::App& command) {
  command.add_option("--config", configFile_, "TOML file of settings (keys as the flags, with _)");
  for (const Setting& s : Settings())
    options_[s.Key] = command.add_option(Flag(s), values_[s.Key], s.Help);
}

std::optional<std::string> ServeFlags::Given(const std::string& key) const {
  const auto option = options_.find(key);
  if (option == options_.end() || option->second->count() == 0) return std::nullopt;
  return values_.at(key);
}

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  if (const char* v = std::getenv(name.c_str())) return std::string(v);
  return std::nullopt;
}

ServeConfig ResolveServeConfig(const ServeFlags& flags, const EnvironmentLookup& environment) {
  ServeConfig config;
  std::string file = flags.ConfigFile();
  if (file.empty())
    if (const auto named = environment("MAC_APPSERVER_CONFIG")) file = *named;
  if (!file.empty()) ApplyFile(config, file);
  for (const Setting& s : Settings()) {
    if (const auto given = flags.Given(s.Key)) {
      s.Apply(config, Flag(s), *given);
    } else if (const auto set = environment(Variable(s))) {
      s.Apply(config, Variable(s), *set);
    }
  }
  try {
    SplitListen(config.Listen, config.Server.Host, config.Server.Port);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("listen: " + config.Listen + ": " + e.what());
  }
  return config;
}

void SplitListen(const std::string& listen, std::string& host, int& port) {
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos) throw std::invalid_argument("expected HOST:PORT");
  host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string digits = listen.substr(colon + 1);
  int n = -1;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || n < 0 ||
      n > 65535)
    throw std::invalid_argument("bad port \"" + digits + "\"");
  port = n;
}

}  // namespace mac::appserver
