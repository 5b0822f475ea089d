/*
 * Reads a whole file as raw bytes; one that cannot be opened gives an empty string.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

namespace mac::gateway::testing {

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace mac::gateway::testing
