#pragma once
// A program's settings: declared keys, each with a kind, a default and a description, read from
// three sources, the first that gives a key winning:
//   a flag of the command line   --head-timeout 2.5
//   an environment variable      MAC_APPSERVER_HEAD_TIMEOUT=2.5
//   the TOML file                head_timeout = 2.5
// A key of a section, "context.server_port", is server_port under [context] in the file,
// MAC_HOST_CONTEXT_SERVER_PORT and --context-server-port. Every value is checked as it is read,
// by its kind, the same way whatever the program; an error names where the value came from:
//   --threads: expected a whole number from 1 to 1024, found "0"
//   MAC_GATEWAY_BEHIND_TLS: expected true or false, found "maybe"
//   /etc/mac/host.toml: [context] server_port: expected a whole number from 1 to 65535, found a string
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/HostPort.h"

namespace mac::settings {

enum class Kind {
  Text,       // any text
  Secret,     // a text that is never shown: printed and logged as ***
  Flag,       // true or false; a flag or variable may also say yes/no, on/off, 1/0, in any case
  Whole,      // a whole number from Low to High
  Seconds,    // a number of seconds from Low to High, fractions allowed ("1.5")
  Path,       // a path; a relative one is taken from the file's directory, or from the working one
  Character,  // one ASCII character
  Address,    // HOST:PORT
};

struct Key {
  Key(std::string name, Kind type, std::string defaultValue, std::string description, double low = 0,
      double high = 0, std::function<std::string(const std::string&)> shown = {})
      : Name(std::move(name)), Type(type), Default(std::move(defaultValue)), Description(std::move(description)),
        Low(low), High(high), Shown(std::move(shown)) {}

  std::string Name;
  Kind Type = Kind::Text;
  // As a variable would give it. Empty for a Text, Secret or Path: none.
  std::string Default;
  std::string Description;
  double Low = 0;   // Whole and Seconds only
  double High = 0;
  // How a value that may hold a secret in part (a database address with its password) is
  // printed and logged; null: as it is.
  std::function<std::string(const std::string&)> Shown;
};

// A setting that cannot be used; the message starts with where it came from.
class SettingsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Looks up an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
EnvironmentLookup ProcessEnvironment();

struct Sources {
  // The TOML file; when absent, the one the variable MAC_<PROGRAM>_CONFIG names, if any.
  std::optional<std::filesystem::path> File;
  EnvironmentLookup Environment;             // null: no variables
  std::map<std::string, std::string> Flags;  // by key name, as the command line gave them
};

class Settings;

class Schema {
public:
  // `program` is the middle of the variables' names: "APPSERVER" for MAC_APPSERVER_THREADS.
  Schema(std::string program, std::vector<Key> keys);

  const std::vector<Key>& Keys() const { return keys_; }
  std::string Variable(const Key& key) const;
  std::string FileVariable() const;
  static std::string FlagName(const Key& key);

  // Throws SettingsError for an unreadable or malformed file, an unknown section or key, or a
  // value its kind does not allow.
  Settings Read(const Sources& sources) const;

private:
  std::string program_;
  std::vector<Key> keys_;
};

// The settings in force, every value already checked against its kind.
class Settings {
public:
  const std::string& Text(std::string_view name) const;
  bool Flag(std::string_view name) const;
  std::int64_t Whole(std::string_view name) const;
  std::chrono::milliseconds Seconds(std::string_view name) const;
  std::filesystem::path Path(std::string_view name) const;
  char Character(std::string_view name) const;
  HostPort Address(std::string_view name) const;

  // "--threads", "MAC_APPSERVER_THREADS", "FILE: threads" or "default".
  const std::string& Source(std::string_view name) const;
  // Refuses a value that its kind allows but a rule of the program does not, in the format of
  // every other settings error.
  [[noreturn]] void Refuse(std::string_view name, const std::string& expected) const;

  // Every key as a line of TOML, with its source as a comment; secrets masked.
  void Print(std::ostream& out) const;
  // Every key on one line, "key=value ...", secrets masked: for a log line at start.
  std::string Summary() const;

private:
  friend class Schema;
  struct Entry {
    Key Declared;
    std::string Value;
    std::string Source;
  };
  const Entry& Find(std::string_view name) const;
  std::string ShownValue(const Entry& entry) const;

  std::vector<Entry> entries_;
};

}  // namespace mac::settings
