/*
 * Reads a whole file into memory and parses it as TOML, reporting a failed open and a syntax error
 * alike as SettingsError.
 */
#include "platform/settings/TomlFile.h"

#include <fstream>
#include <sstream>

#include "platform/settings/Settings.h"

namespace mac::settings {

toml::table ReadTomlFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SettingsError(name + ": cannot read the file");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return toml::parse(text.str(), name);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    throw SettingsError(name + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " +
                        std::string(e.description()));
  }
}

}  // namespace mac::settings
