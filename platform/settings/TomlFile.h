#pragma once
// The one TOML reader of the project: settings files and the gateway's planners file. A file
// that cannot be read or parsed raises SettingsError naming the file, the line and the column.
#include <filesystem>

#include <toml++/toml.h>

namespace mac::settings {

toml::table ReadTomlFile(const std::filesystem::path& file);

}  // namespace mac::settings
