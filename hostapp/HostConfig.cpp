#include "hostapp/HostConfig.h"

#include "platform/rpc/TokenFile.h"
#include "platform/text/DayFirstDate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <toml++/toml.h>

namespace mac::hostapp {
namespace {

enum class ValueKind { Text, Flag, Port, Seconds, Character, Path };

constexpr int kMostCallSeconds = 3600;

// One configuration key: where it lives, what it holds and where it goes.
struct KeySpec {
  const char* Section;
  const char* Key;
  ValueKind Kind;
  std::function<void(HostConfig&, const std::string&)> Store;
};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string EnvName(const KeySpec& spec) { return "MAC_HOST_" + Upper(spec.Section) + "_" + Upper(spec.Key); }

std::string FlagText(bool b) { return b ? "true" : "false"; }

bool ParseFlag(const std::string& text, const std::string& where) {
  const std::string t = Lower(text);
  if (t == "true" || t == "1" || t == "yes") return true;
  if (t == "false" || t == "0" || t == "no") return false;
  throw ConfigError(where + ": expected true or false, found \"" + text + "\"");
}

// A whole number from 1 to most; what names it in the error.
int ParseCount(const std::string& text, const std::string& where, int most, const char* what) {
  int n = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || ec != std::errc() || ptr != end || n < 1 || n > most)
    throw ConfigError(where + ": expected " + what + " from 1 to " + std::to_string(most) + ", found \"" + text +
                      "\"");
  return n;
}

char ParseCharacter(const std::string& text, const std::string& where) {
  if (text.size() != 1)
    throw ConfigError(where + ": expected a single ASCII character, found \"" + text + "\"");
  return text[0];
}

std::filesystem::path Resolve(const std::string& text, const std::filesystem::path& base) {
  std::filesystem::path p(text);
  return p.is_relative() && !base.empty() ? base / p : p;
}

// Every key of the configuration; Store receives the value already checked by Normalise.
const std::vector<KeySpec>& Keys() {
  static const std::vector<KeySpec> keys = {
      {"context", "branch", ValueKind::Text,
       [](HostConfig& c, const std::string& v) { c.Context.branch = v; }},
      {"context", "branch_name", ValueKind::Text,
       [](HostConfig& c, const std::string& v) { c.Context.branch_name = v; }},
      {"context", "branch_fixed", ValueKind::Flag,
       [](HostConfig& c, const std::string& v) { c.Context.branch_fixed = v == "true"; }},
      {"context", "server_host", ValueKind::Text,
       [](HostConfig& c, const std::string& v) { c.Context.server_host = v; }},
      {"context", "server_port", ValueKind::Port,
       [](HostConfig& c, const std::string& v) { c.Context.server_port = std::stoi(v); }},
      {"context", "call_timeout", ValueKind::Seconds,
       [](HostConfig& c, const std::string& v) { c.Context.call_timeout_seconds = std::stoi(v); }},
      {"context", "server_token_file", ValueKind::Path,
       [](HostConfig& c, const std::string& v) { c.ServerTokenFile = v; }},
      {"context", "server_tls", ValueKind::Flag,
       [](HostConfig& c, const std::string& v) { c.Context.server_tls = v == "true"; }},
      {"context", "server_ca_file", ValueKind::Path,
       [](HostConfig& c, const std::string& v) { c.Context.server_ca_file = v; }},
      {"context", "product_code_mask", ValueKind::Text,
       [](HostConfig& c, const std::string& v) { c.Context.product_code_mask = v; }},
      {"locale", "short_date_format", ValueKind::Text,
       [](HostConfig& c, const std::string& v) { c.Locale.ShortDateFormat = v; }},
      {"locale", "long_time_format", ValueKind::Text,
       [](HostConfig& c, const std::string& v) { c.Locale.LongTimeFormat = v; }},
      {"locale", "date_separator", ValueKind::Character,
       [](HostConfig& c, const std::string& v) { c.Locale.DateSeparator = v[0]; }},
      {"locale", "time_separator", ValueKind::Character,
       [](HostConfig& c, const std::string& v) { c.Locale.TimeSeparator = v[0]; }},
      {"locale", "decimal_separator", ValueKind::Character,
       [](HostConfig& c, const std::string& v) { c.Locale.DecimalSeparator = v[0]; }},
      {"locale", "thousand_separator", ValueKind::Character,
       [](HostConfig& c, const std::string& v) { c.Locale.ThousandSeparator = v[0]; }},
      {"local_db", "path", ValueKind::Path, [](HostConfig& c, const std::string& v) { c.LocalDbPath = v; }},
      {"module", "path", ValueKind::Path, [](HostConfig& c, const std::string& v) { c.ModulePath = v; }},
  };
  return keys;
}

// Checks a value given as text and brings it to the canonical text Store expects.
std::string Normalise(const KeySpec& spec, const std::string& text, const std::string& where,
                      const std::filesystem::path& base) {
  switch (spec.Kind) {
    case ValueKind::Flag:
      return FlagText(ParseFlag(text, where));
    case ValueKind::Port:
      return std::to_string(ParseCount(text, where, 65535, "a port number"));
    case ValueKind::Seconds:
      return std::to_string(ParseCount(text, where, kMostCallSeconds, "a number of seconds"));
    case ValueKind::Character:
      return std::string(1, ParseCharacter(text, where));
    case ValueKind::Path:
      if (text.empty()) throw ConfigError(where + ": expected a path, found an empty text");
      return Resolve(text, base).string();
    case ValueKind::Text:
      break;
  }
  return text;
}

std::string TomlTypeName(const toml::node& node) {
  std::ostringstream out;
  out << node.type();
  return out.str();
}

// The value of a TOML node as text, checked against the type the key expects.
std::string NodeText(const KeySpec& spec, const toml::node& node, const std::string& where) {
  switch (spec.Kind) {
    case ValueKind::Flag:
      if (auto b = node.value_exact<bool>()) return FlagText(*b);
      throw ConfigError(where + ": expected true or false, found a " + TomlTypeName(node));
    case ValueKind::Port:
      if (auto i = node.value_exact<int64_t>()) return std::to_string(*i);
      throw ConfigError(where + ": expected a port number, found a " + TomlTypeName(node));
    case ValueKind::Seconds:
      if (auto i = node.value_exact<int64_t>()) return std::to_string(*i);
      throw ConfigError(where + ": expected a number of seconds, found a " + TomlTypeName(node));
    default:
      if (auto s = node.value_exact<std::string>()) return *s;
      throw ConfigError(where + ": expected a text, found a " + TomlTypeName(node));
  }
}

const KeySpec* FindKey(std::string_view section, std::string_view key) {
  for (const KeySpec& spec : Keys())
    if (section == spec.Section && key == spec.Key) return &spec;
  return nullptr;
}

bool KnownSection(std::string_view section) {
  return std::any_of(Keys().begin(), Keys().end(), [&](const KeySpec& s) { return section == s.Section; });
}

void ApplyFile(HostConfig& config, const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError(name + ": cannot read the configuration file");
  std::ostringstream text;
  text << in.rdbuf();

  toml::table root;
  try {
    root = toml::parse(text.str(), name);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    throw ConfigError(name + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " +
                      std::string(e.description()));
  }

  const std::filesystem::path base = std::filesystem::absolute(file).parent_path();
  for (const auto& [sectionKey, sectionNode] : root) {
    const std::string section(sectionKey.str());
    const toml::table* table = sectionNode.as_table();
    if (!KnownSection(section)) throw ConfigError(name + ": unknown section [" + section + "]");
    if (!table) throw ConfigError(name + ": " + section + " must be a section ([" + section + "])");
    for (const auto& [key, node] : *table) {
      const std::string where = name + ": [" + section + "] " + std::string(key.str());
      const KeySpec* spec = FindKey(section, key.str());
      if (!spec) throw ConfigError(where + ": unknown key");
      spec->Store(config, Normalise(*spec, NodeText(*spec, node, where), where, base));
    }
  }
}

void ApplyEnvironment(HostConfig& config, const EnvironmentLookup& environment) {
  for (const KeySpec& spec : Keys()) {
    const std::string name = EnvName(spec);
    if (auto value = environment(name))
      spec.Store(config, Normalise(spec, *value, name, std::filesystem::current_path()));
  }
}

// The screens, their date edit and the server read dates day first: a short date format in
// another order would show and send dates that they read as other days (or refuse).
void CheckDateOrder(const TFormatSettings& locale) {
  if (IsDayFirstDateFormat(locale.ShortDateFormat)) return;
  throw ConfigError("[locale] short_date_format (MAC_HOST_LOCALE_SHORT_DATE_FORMAT): \"" + locale.ShortDateFormat +
                    "\" does not give day, month and year in this order, the only order "
                    "the host reads dates in (dd/mm/yyyy, d.m.yy, ...)");
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    if (const char* v = std::getenv(name.c_str())) return std::string(v);
    return std::nullopt;
  };
}

HostConfig LoadHostConfig(const std::optional<std::filesystem::path>& file,
                          const EnvironmentLookup& environment, const ConfigDefaults& defaults) {
  HostConfig config;
  config.LocalDbPath = defaults.LocalDbPath;
  config.ModulePath = defaults.ModulePath;
  if (file) ApplyFile(config, *file);
  ApplyEnvironment(config, environment);
  CheckDateOrder(config.Locale);
  return config;
}

std::string ReadServerToken(const std::filesystem::path& tokenFile) {
  if (tokenFile.empty()) return {};
  try {
    return ReadTokenFile(tokenFile);
  } catch (const TokenFileError& e) {
    throw ConfigError(e.what());
  }
}

}  // namespace mac::hostapp
