#pragma once
// The --db argument: "sqlite:PATH" or a PostgreSQL URI ("postgresql://user@host/db").
#include <string>
#include <string_view>

namespace mac::appserver {

enum class Backend { SQLite, PostgreSQL };

struct DatabaseAddress {
  Backend Kind = Backend::SQLite;
  std::string ConnectString;  // what the SOCI backend is opened with
  std::string Display;        // for logs and messages: never holds a password
};

// Raises std::invalid_argument with a message for the user on an address it cannot read.
DatabaseAddress ParseDatabaseAddress(std::string_view text);

}  // namespace mac::appserver
