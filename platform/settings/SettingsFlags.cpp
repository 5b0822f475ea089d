/*
 * Registers a schema's keys as CLI11 options and, after the parse, hands the schema only the
 * values the user gave. The order is AddTo, then CLI11's parse, then Read, which needs the schema
 * pointer that AddTo stored. The options write straight into members of this object, so it must
 * stay alive and in place until the parse is over.
 */
#include "platform/settings/SettingsFlags.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace mac::settings {

void SettingsFlags::AddTo(CLI::App& command, const Schema& schema, const std::vector<std::string>& flagged) {
  schema_ = &schema;
  command.add_option("--config", configFile_, "TOML file of settings (default: the file " + schema.FileVariable() +
                                                  " names)");
  command.add_flag("--print-config", print_, "Print the settings in force, secrets masked, and exit");
  for (const Key& key : schema.Keys()) {
    if (!flagged.empty() && std::find(flagged.begin(), flagged.end(), key.Name) == flagged.end()) continue;
    std::string help = key.Description;
    if (!key.Default.empty()) help += " [" + key.Default + "]";
    help += " (" + schema.Variable(key) + ")";
    // CLI11 writes through a reference to the element of values_, which stays valid because a
    // std::map never moves its elements as more keys are inserted.
    options_[key.Name] = command.add_option(Schema::FlagName(key), values_[key.Name], help);
  }
}

Settings SettingsFlags::Read(const EnvironmentLookup& environment) const {
  Sources sources;
  if (!configFile_.empty()) sources.File = configFile_;
  sources.Environment = environment;
  // An option left out still has an empty text in values_; the count keeps that text from passing
  // for a flag the user gave.
  for (const auto& [name, option] : options_)
    if (option->count() > 0) sources.Flags[name] = values_.at(name);
  return schema_->Read(sources);
}

void PrintSettings(std::ostream& out, const std::string& program, const Settings& settings) {
  out << "# " << program << ": the settings in force, each with where it came from\n";
  settings.Print(out);
}

}  // namespace mac::settings
