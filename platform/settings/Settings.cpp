/*
 * Builds a program's settings from its declared keys and hands them out by name. Read lays the
 * sources over one another: defaults, then the TOML file, then for each key its flag or, without
 * one, its environment variable. Checked refuses a bad value or stores it in one agreed text form,
 * which the accessors parse again without testing the result. Each entry also remembers where its
 * value came from, for error messages and for the printed listing.
 */
#include "platform/settings/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/settings/TomlFile.h"

namespace mac::settings {
namespace {

constexpr const char* kMasked = "***";
constexpr const char* kDefaultSource = "default";

std::string Upper(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Fixed notation without an exponent, since ParseSeconds reads no other: 0.5 gives "0.5" and 86400
// gives "86400". A number too long for the buffer falls back to std::to_string.
std::string Number(double n) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(n);
}

std::string Found(std::string_view text) { return ", found \"" + std::string(text) + "\""; }

// The section and the key's own name: "context.branch" is branch under [context].
std::pair<std::string_view, std::string_view> SectionAndName(const Key& key) {
  const std::string_view name = key.Name;
  const auto dot = name.find('.');
  // A key without a dot belongs to the file's root, shown as an empty section. Both views point
  // into key.Name, so the key must outlive them.
  if (dot == std::string_view::npos) return {{}, name};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string Expected(const Key& key) {
  switch (key.Type) {
    case Kind::Flag:
      return "expected true or false";
    case Kind::Whole:
      return "expected a whole number from " + Number(key.Low) + " to " + Number(key.High);
    case Kind::Seconds:
      return "expected a number of seconds from " + Number(key.Low) + " to " + Number(key.High);
    case Kind::Path:
      return "expected a path";
    case Kind::Character:
      return "expected a single ASCII character";
    case Kind::Address:
      return "expected HOST:PORT";
    case Kind::Text:
    case Kind::Secret:
      break;
  }
  return "expected a text";
}

// The whole text must be a plain decimal: "1e3" stops at the e and is refused. from_chars also
// accepts "inf" and "nan", hence the isfinite test.
std::optional<double> ParseSeconds(std::string_view text) {
  double s = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s, std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(s)) return std::nullopt;
  return s;
}

std::optional<std::int64_t> ParseWhole(std::string_view text) {
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Checks a value given as text and brings it to the form the accessors read.
std::string Checked(const Key& key, const std::string& text, const std::string& where,
                    const std::filesystem::path& base) {
  // Always throws; the string return type only lets the cases below write "return refuse()".
  const auto refuse = [&](const std::string& detail = {}) -> std::string {
    throw SettingsError(where + ": " + Expected(key) + Found(text) + detail);
  };
  switch (key.Type) {
    case Kind::Flag: {
      const std::string t = Lower(text);
      if (t == "true" || t == "yes" || t == "on" || t == "1") return "true";
      if (t == "false" || t == "no" || t == "off" || t == "0") return "false";
      return refuse();
    }
    case Kind::Whole: {
      const auto n = ParseWhole(text);
      // Both bounds are allowed values. Writing the number out anew also drops leading zeros, so
      // "007" is stored as "7".
      if (!n || static_cast<double>(*n) < key.Low || static_cast<double>(*n) > key.High) return refuse();
      return std::to_string(*n);
    }
    case Kind::Seconds: {
      const auto s = ParseSeconds(text);
      if (!s || *s < key.Low || *s > key.High) return refuse();
      return Number(*s);
    }
    case Kind::Path: {
      if (text.empty()) throw SettingsError(where + ": expected a path, found an empty text");
      const std::filesystem::path p(text);
      // A relative path is joined to base: "ca.pem" with base "/etc/app" becomes
      // "/etc/app/ca.pem". Read passes the settings file's folder for values from the file and the
      // current directory for flags and variables; a default has no base and stays as declared.
      return (p.is_relative() && !base.empty() ? base / p : p).string();
    }
    case Kind::Character:
      if (text.size() != 1 || static_cast<unsigned char>(text[0]) >= 0x80) return refuse();
      return text;
    case Kind::Address:
      // Parsed only to test it; the text is what gets stored, and Address parses it again.
      try {
        (void)ParseHostPort(text);
      } catch (const std::invalid_argument& e) {
        return refuse(std::string(": ") + e.what());
      }
      return text;
    case Kind::Text:
    case Kind::Secret:
      break;
  }
  return text;
}

std::string TomlTypeName(const toml::node& node) {
  std::ostringstream out;
  out << node.type();
  return out.str();
}

// A file's value as the text a variable would give, when its TOML type suits the key's kind.
std::string NodeText(const Key& key, const toml::node& node, const std::string& where) {
  const auto wrongType = [&]() -> std::string {
    throw SettingsError(where + ": " + Expected(key) + ", found a " + TomlTypeName(node));
  };
  switch (key.Type) {
    case Kind::Flag:
      // value_exact does not convert between types, so a quoted "true" in the file is refused
      // here, though the same word in a variable is accepted.
      if (const auto b = node.value_exact<bool>()) return *b ? "true" : "false";
      return wrongType();
    case Kind::Whole:
      if (const auto n = node.value_exact<std::int64_t>()) return std::to_string(*n);
      return wrongType();
    case Kind::Seconds:
      // TOML keeps integers and floats apart, and both 5 and 5.0 are fair ways to write seconds.
      if (const auto n = node.value_exact<std::int64_t>()) return std::to_string(*n);
      if (const auto d = node.value_exact<double>()) return Number(*d);
      return wrongType();
    default:
      if (const auto s = node.value_exact<std::string>()) return *s;
      return wrongType();
  }
}

std::string QuotedToml(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    // A variable set to nothing gives an empty text, not nullopt, so in Read it still replaces the
    // value of an earlier source.
    if (const char* v = std::getenv(name.c_str())) return std::string(v);
    return std::nullopt;
  };
}

Schema::Schema(std::string program, std::vector<Key> keys) : program_(std::move(program)), keys_(std::move(keys)) {}

// With program "APP", the key "context.branch" is read from MAC_APP_CONTEXT_BRANCH.
std::string Schema::Variable(const Key& key) const { return "MAC_" + program_ + "_" + Upper(key.Name); }

std::string Schema::FileVariable() const { return "MAC_" + program_ + "_CONFIG"; }

// Dots and underscores both become dashes: "context.read_limit" gives "--context-read-limit".
std::string Schema::FlagName(const Key& key) {
  std::string flag = "--" + key.Name;
  std::replace_if(flag.begin() + 2, flag.end(), [](char c) { return c == '_' || c == '.'; }, '-');
  return flag;
}

// Values are checked as each source is applied, so a bad value in the file throws even when a flag
// would replace it. A variable is not even looked up when its key has a flag.
Settings Schema::Read(const Sources& sources) const {
  Settings settings;
  for (const Key& key : keys_) {
    std::string value = key.Default;
    // An empty default of these three kinds means "not set" and skips the check, which would
    // refuse an empty path. For the other kinds an empty default throws.
    if (!value.empty() || (key.Type != Kind::Text && key.Type != Kind::Secret && key.Type != Kind::Path))
      value = Checked(key, value, "the default of " + key.Name, {});
    settings.entries_.push_back({key, std::move(value), kDefaultSource});
  }
  const auto entryOf = [&](std::string_view section, std::string_view name) -> Settings::Entry* {
    for (Settings::Entry& e : settings.entries_)
      if (SectionAndName(e.Declared) == std::pair{section, name}) return &e;
    return nullptr;
  };

  std::optional<std::filesystem::path> file = sources.File;
  // A file given in the sources wins over the variable, and an empty variable counts as no file.
  if (!file && sources.Environment)
    if (const auto named = sources.Environment(FileVariable()); named && !named->empty()) file = *named;
  if (file) {
    const std::string fileName = file->string();
    const toml::table root = ReadTomlFile(*file);
    // Made absolute first because the parent of a bare "app.toml" is empty, and Checked would then
    // leave the file's relative paths unjoined.
    const std::filesystem::path base = std::filesystem::absolute(*file).parent_path();
    const auto apply = [&](std::string_view section, std::string_view name, const toml::node& node) {
      const std::string where =
          fileName + ": " + (section.empty() ? "" : "[" + std::string(section) + "] ") + std::string(name);
      Settings::Entry* entry = entryOf(section, name);
      // A misspelt key stops the reading instead of silently leaving the default in force.
      if (!entry) throw SettingsError(where + ": unknown key");
      entry->Value = Checked(entry->Declared, NodeText(entry->Declared, node, where), where, base);
      entry->Source = where;
    };
    for (const auto& [rootKey, node] : root) {
      const std::string_view name = rootKey.str();
      // Sections are not declared on their own: a name is one when some key has it before its dot.
      const bool isSection = std::any_of(keys_.begin(), keys_.end(),
                                         [&](const Key& k) { return SectionAndName(k).first == name; });
      if (isSection) {
        const toml::table* table = node.as_table();
        if (!table) throw SettingsError(fileName + ": " + std::string(name) + ": expected a section [" +
                                        std::string(name) + "]");
        for (const auto& [key, value] : *table) apply(name, key.str(), value);
      } else if (node.is_table()) {
        throw SettingsError(fileName + ": unknown section [" + std::string(name) + "]");
      } else {
        apply({}, name, node);
      }
    }
  }

  const std::filesystem::path here = std::filesystem::current_path();
  for (Settings::Entry& entry : settings.entries_) {
    const Key& key = entry.Declared;
    // Flags are looked up by the declared name ("context.branch"), not by the dashed form FlagName
    // gives.
    if (const auto flag = sources.Flags.find(key.Name); flag != sources.Flags.end()) {
      entry.Source = FlagName(key);
      entry.Value = Checked(key, flag->second, entry.Source, here);
    } else if (sources.Environment) {
      const std::string variable = Variable(key);
      if (const auto set = sources.Environment(variable)) {
        entry.Source = variable;
        entry.Value = Checked(key, *set, variable, here);
      }
    }
  }
  return settings;
}

const Settings::Entry& Settings::Find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.Declared.Name == name) return e;
  // A logic_error, not a SettingsError: the program asked for a name it never declared, which no
  // change of configuration can cure.
  throw std::logic_error("no setting " + std::string(name) + " is declared");
}

const std::string& Settings::Text(std::string_view name) const { return Find(name).Value; }

// Comparing with "true" is enough because Checked has already turned yes, on and 1 into it.
bool Settings::Flag(std::string_view name) const { return Find(name).Value == "true"; }

// Dereferenced without a test, so the key must be declared as Whole, whose stored text Checked has
// already parsed. Seconds relies on its own kind in the same way.
std::int64_t Settings::Whole(std::string_view name) const { return *ParseWhole(Find(name).Value); }

std::chrono::milliseconds Settings::Seconds(std::string_view name) const {
  // Rounds to the nearest millisecond rather than cutting off: 0.0126 s is 12.6 ms and gives 13.
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(*ParseSeconds(Find(name).Value) * 1000)));
}

std::filesystem::path Settings::Path(std::string_view name) const { return Find(name).Value; }

char Settings::Character(std::string_view name) const { return Find(name).Value.at(0); }

HostPort Settings::Address(std::string_view name) const { return ParseHostPort(Find(name).Value); }

const std::string& Settings::Source(std::string_view name) const { return Find(name).Source; }

// For rules a program tests after Read, such as one between two settings. It always throws, and
// `expected` goes into the message whole, so it should read like "expected a port above 1023". A
// secret's value appears masked.
void Settings::Refuse(std::string_view name, const std::string& expected) const {
  const Entry& e = Find(name);
  throw SettingsError(e.Source + ": " + expected + Found(ShownValue(e)));
}

std::string Settings::ShownValue(const Entry& entry) const {
  // Tested before Shown, so a secret is masked whatever the key declares. An empty one stays
  // empty, which tells the reader that it is not set.
  if (entry.Declared.Type == Kind::Secret) return entry.Value.empty() ? "" : kMasked;
  if (entry.Declared.Shown) return entry.Declared.Shown(entry.Value);
  return entry.Value;
}

void Settings::Print(std::ostream& out) const {
  std::string_view section;
  for (const Entry& e : entries_) {
    const auto [keySection, name] = SectionAndName(e.Declared);
    // A heading is written whenever the section changes from one key to the next, so keys without
    // a section must be declared first and those of one section side by side; otherwise a heading
    // would be repeated.
    if (keySection != section) {
      section = keySection;
      out << "\n[" << section << "]\n";
    }
    const std::string shown = ShownValue(e);
    const Kind kind = e.Declared.Type;
    // These kinds are stored as valid TOML literals; the rest need quotes and escapes.
    const bool bare = kind == Kind::Flag || kind == Kind::Whole || kind == Kind::Seconds;
    out << name << " = " << (bare ? shown : QuotedToml(shown)) << "  # " << e.Source << '\n';
  }
}

// One line of name=value pairs under the full dotted names, secrets masked as in Print. Values are
// not quoted, so one with blanks runs into the next pair.
std::string Settings::Summary() const {
  std::string line;
  for (const Entry& e : entries_) {
    if (!line.empty()) line += ' ';
    line += e.Declared.Name + "=" + ShownValue(e);
  }
  return line;
}

}  // namespace mac::settings
