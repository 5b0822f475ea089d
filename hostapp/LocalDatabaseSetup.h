#pragma once
// Setting up the host's local database file: creating the SQLite file with the branches
// (table FILIAL), optionally with the demo branches, and checking it at start. The screens
// read it through the host's data module (host/LocalDatabase.h).
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace mac::hostapp {

class LocalDbError : public std::runtime_error {
public:
  explicit LocalDbError(const std::string& what, int sqliteResultCode = 0)
      : std::runtime_error(what), sqliteResultCode_(sqliteResultCode) {}
  // SQLite's result code when SQLite refused the work, else 0.
  int SqliteResultCode() const { return sqliteResultCode_; }

private:
  int sqliteResultCode_;
};

struct Branch {
  std::string Code;  // CDFILIAL
  std::string Name;  // NMFILIAL
};

// The branches of the demo data, the same as the application server's demo data.
const std::vector<Branch>& DemoBranches();

// Creates the file and table FILIAL when they are missing; with demo, stores the demo
// branches (a branch already there gets the demo name). Running it again changes nothing.
void InitLocalDatabase(const std::filesystem::path& path, bool demo);

// Checks, without creating anything, that the file is an SQLite database with table FILIAL.
void CheckLocalDatabase(const std::filesystem::path& path);

}  // namespace mac::hostapp
