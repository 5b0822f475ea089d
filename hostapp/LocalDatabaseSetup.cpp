#include "hostapp/LocalDatabaseSetup.h"

#include "host/Sqlite.h"

namespace mac::hostapp {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// The shared layer's errors, as the host program reports its start-up failures: the file,
// what failed and SQLite's own words, with its result code kept.
template <typename Work>
auto Reporting(const std::filesystem::path& path, const std::string& what, Work work) {
  try {
    return work();
  } catch (const ESqliteError& e) {
    throw LocalDbError(path.string() + ": " + what + ": " + e.Detail(), e.ResultCode());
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
  Reporting(path, "cannot create the local database", [&] {
    SqliteConnection db(path.string(), SqliteConnection::Mode::ReadWriteCreate, kBusyTimeoutMs, path.string());
    SqliteTransaction tx(db, "BEGIN IMMEDIATE");
    db.Execute("CREATE TABLE IF NOT EXISTS FILIAL(CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30))");
    if (demo) {
      SqliteStatement upsert = db.Prepare(
          "INSERT INTO FILIAL(CDFILIAL, NMFILIAL) VALUES(?1, ?2) "
          "ON CONFLICT(CDFILIAL) DO UPDATE SET NMFILIAL = excluded.NMFILIAL");
      for (const Branch& b : DemoBranches()) {
        upsert.Reset();
        upsert.BindText(1, b.Code);
        upsert.BindText(2, b.Name);
        upsert.Step();
      }
    }
    tx.Commit();
  });
}

void CheckLocalDatabase(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path))
    throw LocalDbError(path.string() +
                       ": the local database does not exist (create it with mac-host init-local-db)");
  const bool hasBranches = Reporting(path, "not a local database", [&] {
    SqliteConnection db(path.string(), SqliteConnection::Mode::ReadOnly, kBusyTimeoutMs, path.string());
    SqliteStatement st = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'FILIAL'");
    return st.Step();
  });
  if (!hasBranches)
    throw LocalDbError(path.string() +
                       ": the local database has no table FILIAL (create it with mac-host init-local-db)");
}

}  // namespace mac::hostapp
