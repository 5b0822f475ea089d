#pragma once
// The command-line side of a program's settings: --config FILE, --print-config, and one flag
// per key (--head-timeout for head_timeout, --context-server-port for context.server_port).
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace mac::settings {

class SettingsFlags {
public:
  // Adds --config, --print-config and the flags of the keys named in `flagged` (every key when
  // it is empty) to `command`; the others are read from variables and the file only. The
  // schema must outlive this.
  void AddTo(CLI::App& command, const Schema& schema, const std::vector<std::string>& flagged = {});

  // The settings in force after parsing: flags, then variables, then the file.
  Settings Read(const EnvironmentLookup& environment = ProcessEnvironment()) const;

  bool PrintRequested() const { return print_; }
  const std::string& ConfigFile() const { return configFile_; }

private:
  const Schema* schema_ = nullptr;
  std::map<std::string, std::string> values_;
  std::map<std::string, CLI::Option*> options_;
  std::string configFile_;
  bool print_ = false;
};

// What --print-config writes: a heading naming the program, then Settings::Print.
void PrintSettings(std::ostream& out, const std::string& program, const Settings& settings);

}  // namespace mac::settings
