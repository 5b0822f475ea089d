#include "hostapp/LocalDatabase.h"

#include <memory>

#include <sqlite3.h>

namespace mac::hostapp {
namespace {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, sqlite3* db) {
  throw LocalDbError(path.string() + ": " + what + (db ? std::string(": ") + sqlite3_errmsg(db) : ""));
}

Db Open(const std::filesystem::path& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) Fail(path, "cannot open the local database", db.get());
  sqlite3_busy_timeout(db.get(), 5000);
  return db;
}

Statement Prepare(sqlite3* db, const std::filesystem::path& path, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) Fail(path, "bad local database", db);
  return Statement(raw);
}

void Execute(sqlite3* db, const std::filesystem::path& path, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown failure";
    sqlite3_free(error);
    throw LocalDbError(path.string() + ": " + message);
  }
}

}  // namespace

const std::vector<Branch>& DemoBranches() {
  static const std::vector<Branch> branches = {
      {"0001", "Cozinha Guarulhos"},
      {"0002", "Cozinha Galeão"},
      {"0003", "Cozinha Confins"},
      {"0004", "Cozinha Brasília"},
  };
  return branches;
}

void InitLocalDatabase(const std::filesystem::path& path, bool demo) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
      throw LocalDbError(path.parent_path().string() + ": cannot create the directory: " + ec.message());
  }
  Db db = Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  Execute(db.get(), path, "BEGIN IMMEDIATE");
  Execute(db.get(), path,
          "CREATE TABLE IF NOT EXISTS FILIAL(CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30))");
  if (demo) {
    Statement upsert = Prepare(db.get(), path,
                               "INSERT INTO FILIAL(CDFILIAL, NMFILIAL) VALUES(?1, ?2) "
                               "ON CONFLICT(CDFILIAL) DO UPDATE SET NMFILIAL = excluded.NMFILIAL");
    for (const Branch& b : DemoBranches()) {
      sqlite3_reset(upsert.get());
      sqlite3_bind_text(upsert.get(), 1, b.Code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(upsert.get(), 2, b.Name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        Fail(path, "cannot store the demo branches", db.get());
      }
    }
  }
  Execute(db.get(), path, "COMMIT");
}

void CheckLocalDatabase(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path))
    throw LocalDbError(path.string() +
                       ": the local database does not exist (create it with mac-host init-local-db)");
  Db db = Open(path, SQLITE_OPEN_READONLY);
  Statement st =
      Prepare(db.get(), path, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'FILIAL'");
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_ROW) return;
  if (rc == SQLITE_DONE)
    throw LocalDbError(path.string() +
                       ": the local database has no table FILIAL (create it with mac-host init-local-db)");
  Fail(path, "not a local database", db.get());
}

}  // namespace mac::hostapp
