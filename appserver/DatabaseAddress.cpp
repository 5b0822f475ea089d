#include "appserver/DatabaseAddress.h"

#include <stdexcept>

namespace mac::appserver {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// "postgresql://user:secret@host/db" -> "postgresql://user:***@host/db".
std::string WithoutPassword(std::string_view uri) {
  const auto scheme = uri.find("://");
  const auto at = uri.find('@', scheme + 3);
  if (at == std::string_view::npos) return std::string(uri);
  const auto colon = uri.find(':', scheme + 3);
  if (colon == std::string_view::npos || colon > at) return std::string(uri);
  return std::string(uri.substr(0, colon + 1)) + "***" + std::string(uri.substr(at));
}

}  // namespace

DatabaseAddress ParseDatabaseAddress(std::string_view text) {
  if (StartsWith(text, "sqlite:")) {
    std::string path(text.substr(7));
    if (StartsWith(path, "//")) path.erase(0, 2);  // "sqlite://PATH" reads the same
    if (path.empty()) throw std::invalid_argument("The SQLite address names no file: sqlite:PATH");
    return {Backend::SQLite, path, "sqlite:" + path};
  }
  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
    // libpq reads the URI itself.
    return {Backend::PostgreSQL, std::string(text), WithoutPassword(text)};
  }
  throw std::invalid_argument("Unknown database address \"" + std::string(text) +
                              "\": use sqlite:PATH or postgresql://...");
}

}  // namespace mac::appserver
