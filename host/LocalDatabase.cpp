#include "host/LocalDatabase.h"

#include <sqlite3.h>

#include "platform/core/Exceptions.h"

namespace mac {

namespace {
constexpr int kBusyTimeoutMs = 2000;
}

TLocalDatabase::~TLocalDatabase() { Close(); }

void TLocalDatabase::SetDatabaseName(std::string path) {
  Close();
  path_ = std::move(path);
}

void TLocalDatabase::Open() {
  if (db_) return;
  if (path_.empty()) throw EDatabaseError("Banco de dados local não configurado.");
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw EDatabaseError("Banco de dados local " + path_ + " não pode ser aberto: " + why);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
}

void TLocalDatabase::Close() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

sqlite3* TLocalDatabase::Handle() {
  Open();
  return db_;
}

void TLocalDatabase::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(Handle(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : "erro desconhecido";
    sqlite3_free(error);
    throw EDatabaseError("Banco de dados local " + path_ + ": " + why);
  }
}

TLocalDatabase& TLocalTransaction::Database() const {
  if (!database_) throw EDatabaseError("Transação sem banco de dados.");
  return *database_;
}

void TLocalTransaction::StartTransaction() {
  if (active_) throw EDatabaseError("Transação já iniciada.");
  Database().Execute("BEGIN");
  active_ = true;
}

void TLocalTransaction::Commit() {
  if (!active_) return;
  active_ = false;
  Database().Execute("COMMIT");
}

void TLocalTransaction::Rollback() {
  if (!active_) return;
  active_ = false;
  Database().Execute("ROLLBACK");
}

}  // namespace mac
