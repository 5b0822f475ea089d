#include "gateway/GatewayConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <vector>

#include "gateway/TomlFile.h"

namespace mac::gateway {
namespace {

// A value as the file or the environment gives it: a TOML node or a variable's text.
class Value {
public:
  Value(std::string where, const toml::node* node, std::string text)
      : where_(std::move(where)), node_(node), text_(std::move(text)) {}

  std::string Text() const {
    if (!node_) return text_;
    if (auto s = node_->value_exact<std::string>()) return *s;
    throw GatewayConfigError(where_ + ": expected a text");
  }

  std::int64_t Number(std::int64_t low, std::int64_t high) const {
    std::int64_t n = 0;
    if (node_) {
      auto i = node_->value_exact<std::int64_t>();
      if (!i) throw GatewayConfigError(where_ + ": expected a whole number");
      n = *i;
    } else {
      const char* end = text_.data() + text_.size();
      auto [ptr, ec] = std::from_chars(text_.data(), end, n);
      if (text_.empty() || ec != std::errc() || ptr != end)
        throw GatewayConfigError(where_ + ": expected a whole number, found \"" + text_ + "\"");
    }
    if (n < low || n > high)
      throw GatewayConfigError(where_ + ": expected a number from " + std::to_string(low) + " to " +
                               std::to_string(high));
    return n;
  }

  bool Flag() const {
    if (node_) {
      if (auto b = node_->value_exact<bool>()) return *b;
    } else if (text_ == "true" || text_ == "1") {
      return true;
    } else if (text_ == "false" || text_ == "0") {
      return false;
    }
    throw GatewayConfigError(where_ + ": expected true or false");
  }

  std::filesystem::path Path(const std::filesystem::path& base) const {
    const std::filesystem::path p(Text());
    if (p.empty()) throw GatewayConfigError(where_ + ": expected a path");
    return p.is_relative() && !base.empty() ? base / p : p;
  }

  const std::string& Where() const { return where_; }

private:
  std::string where_;
  const toml::node* node_;
  std::string text_;
};

using Store = std::function<void(GatewayConfig&, const Value&, const std::filesystem::path& base)>;

struct Key {
  const char* Name;
  Store Apply;
};

void SetListen(GatewayConfig& c, const Value& v) {
  const std::string text = v.Text();
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw GatewayConfigError(v.Where() + ": expected HOST:PORT");
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  c.ListenHost = host;
  c.ListenPort = static_cast<int>(Value(v.Where(), nullptr, text.substr(colon + 1)).Number(0, 65535));
}

// Addresses separated by commas or blanks; none at all trusts no proxy.
std::vector<std::string> AddressList(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (const char c : text + ',') {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  return out;
}

Duration Seconds(const Value& v, std::int64_t high) {
  return std::chrono::seconds(v.Number(1, high));
}

const std::vector<Key>& Keys() {
  using P = const std::filesystem::path&;
  static const std::vector<Key> keys = {
      {"listen", [](GatewayConfig& c, const Value& v, P) { SetListen(c, v); }},
      {"planners_file", [](GatewayConfig& c, const Value& v, P b) { c.PlannersFile = v.Path(b); }},
      {"runtime_dir", [](GatewayConfig& c, const Value& v, P b) { c.RuntimeDir = v.Path(b); }},
      {"host_program", [](GatewayConfig& c, const Value& v, P b) { c.HostProgram = v.Path(b); }},
      {"host_config", [](GatewayConfig& c, const Value& v, P b) { c.HostConfig = v.Path(b); }},
      {"server_host", [](GatewayConfig& c, const Value& v, P) { c.ServerHost = v.Text(); }},
      {"server_port",
       [](GatewayConfig& c, const Value& v, P) { c.ServerPort = static_cast<int>(v.Number(1, 65535)); }},
      {"server_token_file", [](GatewayConfig& c, const Value& v, P b) { c.ServerTokenFile = v.Path(b); }},
      {"behind_tls", [](GatewayConfig& c, const Value& v, P) { c.BehindTls = v.Flag(); }},
      {"public_origin", [](GatewayConfig& c, const Value& v, P) { c.PublicOrigin = v.Text(); }},
      {"sessions_per_planner",
       [](GatewayConfig& c, const Value& v, P) { c.Limits.PerPlanner = static_cast<std::size_t>(v.Number(1, 1000)); }},
      {"sessions_total",
       [](GatewayConfig& c, const Value& v, P) { c.Limits.Total = static_cast<std::size_t>(v.Number(1, 100000)); }},
      {"grace_period", [](GatewayConfig& c, const Value& v, P) { c.Limits.Grace = Seconds(v, 86400); }},
      {"session_lifetime", [](GatewayConfig& c, const Value& v, P) { c.Limits.Lifetime = Seconds(v, 7 * 86400); }},
      {"session_memory_mb",
       [](GatewayConfig& c, const Value& v, P) {
         // 0 leaves it unbounded (a host built with the sanitizers reserves terabytes).
         const auto mb = v.Number(0, 1 << 20);
         if (mb > 0 && mb < 64) throw GatewayConfigError(v.Where() + ": expected 0 or at least 64");
         c.SessionMemoryBytes = static_cast<std::uint64_t>(mb) << 20;
       }},
      {"session_tasks",
       [](GatewayConfig& c, const Value& v, P) { c.SessionTasks = static_cast<std::size_t>(v.Number(4, 100000)); }},
      {"session_start_timeout", [](GatewayConfig& c, const Value& v, P) { c.SessionStartTimeout = Seconds(v, 600); }},
      {"idle_timeout", [](GatewayConfig& c, const Value& v, P) { c.Limits.Idle = Seconds(v, 7 * 86400); }},
      {"trusted_proxies", [](GatewayConfig& c, const Value& v, P) { c.TrustedProxies = AddressList(v.Text()); }},
  };
  return keys;
}

const Key* FindKey(std::string_view name) {
  const auto& keys = Keys();
  const auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return name == k.Name; });
  return it == keys.end() ? nullptr : &*it;
}

std::string EnvName(const Key& key) {
  std::string name = "MAC_GATEWAY_";
  for (const char* p = key.Name; *p; ++p) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return name;
}

void ApplyFile(GatewayConfig& config, const std::filesystem::path& file) {
  const std::string name = file.string();
  const toml::table root = ParseTomlFile<GatewayConfigError>(file);
  const auto base = std::filesystem::absolute(file).parent_path();
  for (const auto& [k, node] : root) {
    const std::string where = name + ": " + std::string(k.str());
    const Key* key = FindKey(k.str());
    if (!key) throw GatewayConfigError(where + ": unknown key");
    key->Apply(config, Value(where, &node, {}), base);
  }
}

}  // namespace

std::optional<std::string> ProcessEnvironmentValue(const std::string& name) {
  if (const char* v = std::getenv(name.c_str())) return std::string(v);
  return std::nullopt;
}

GatewayConfig LoadGatewayConfig(const std::optional<std::filesystem::path>& file, EnvironmentLookup environment) {
  GatewayConfig config;
  if (file) ApplyFile(config, *file);
  for (const Key& key : Keys()) {
    const std::string name = EnvName(key);
    if (auto value = environment(name)) key.Apply(config, Value(name, nullptr, *value), std::filesystem::current_path());
  }
  return config;
}

}  // namespace mac::gateway
