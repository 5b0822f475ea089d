#pragma once
// Reads one of the gateway's TOML files; a file that cannot be read or parsed raises Error
// with the file's name and the line.
#include <filesystem>
#include <string>

#include <toml++/toml.h>

namespace mac::gateway {

template <class Error>
toml::table ParseTomlFile(const std::filesystem::path& file) {
  try {
    return toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    throw Error(file.string() + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
  }
}

}  // namespace mac::gateway
