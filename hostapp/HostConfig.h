#pragma once
// The host program's configuration: a TOML file whose every key can be overridden by an
// environment variable MAC_HOST_<SECTION>_<KEY> (upper case), which wins over the file.
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/Harvesk.h"
#include "platform/text/FormatSettings.h"

namespace mac::hostapp {

// A configuration that cannot be used: the message names the file or variable and the key.
class ConfigError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct HostConfig {
  // The [context] section; the token itself is read from ServerTokenFile when the host starts.
  HostContext Context;
  std::filesystem::path ServerTokenFile;  // empty: the server asks for no token
  TFormatSettings Locale;
  std::filesystem::path LocalDbPath;
  std::filesystem::path ModulePath;
};

// Looks up an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
EnvironmentLookup ProcessEnvironment();

struct ConfigDefaults {
  std::filesystem::path LocalDbPath;
  std::filesystem::path ModulePath;
};

// Reads the file (when given) and then the environment over the defaults. Relative paths in
// the file are taken from the file's directory, relative paths from the environment from the
// working directory. Throws ConfigError for an unreadable or malformed file, an unknown
// section or key, or a value of the wrong type or out of range.
HostConfig LoadHostConfig(const std::optional<std::filesystem::path>& file,
                          const EnvironmentLookup& environment, const ConfigDefaults& defaults);

// The token in the server token file, without surrounding blanks and line ends; empty when no
// file is configured. Throws ConfigError when the file cannot be read or holds no token.
std::string ReadServerToken(const std::filesystem::path& tokenFile);

}  // namespace mac::hostapp
