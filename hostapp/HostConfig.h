#pragma once
// The host program's settings, the keys it declares to the settings reader (platform/settings):
// each a key of a section of the TOML file ([context] branch), a variable
// MAC_HOST_<SECTION>_<KEY> and a flag --<section>-<key>; `mac-host --print-config` lists them
// with their values in force.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/Harvesk.h"
#include "platform/settings/Settings.h"
#include "platform/text/FormatSettings.h"

namespace mac::hostapp {

// The server token file cannot be used: the message names the file.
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
  settings::Settings InForce;  // for --print-config
};

struct ConfigDefaults {
  std::filesystem::path LocalDbPath;
  std::filesystem::path ModulePath;
};

settings::Schema HostSchema(const ConfigDefaults& defaults);

HostConfig HostConfigFrom(const settings::Settings& settings);

// The token in the server token file, without surrounding blanks and line ends; empty when no
// file is configured. Throws ConfigError when the file cannot be read or holds no token.
std::string ReadServerToken(const std::filesystem::path& tokenFile);

}  // namespace mac::hostapp
