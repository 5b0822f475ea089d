#pragma once
// The --db argument: "sqlite:PATH", a PostgreSQL URI ("postgresql://user@host/db") or libpq's
// keyword form ("host=db dbname=mac user=mac password=...").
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

// The text with every password in it replaced by "***", whatever form the address takes: the
// user information of a URI (user:secret@), a query parameter or a keyword whose name ends in
// "password" (quoted or not). Masks too much rather than too little.
std::string MaskPasswords(std::string_view text);

}  // namespace mac::appserver
