#include "appserver/Database.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>  // SQLite's API, inside namespace sqlite_api

#include <mutex>

namespace mac::appserver {

namespace {

// How long a call waits for another writer before the database reports it busy.
constexpr int kBusyTimeoutMs = 5000;

// Before the first connection of the process: each pooled connection serves one call at a time,
// so SQLite's per-connection mutexes and its global memory statistics (a process-wide mutex
// taken on every allocation) only make concurrent calls queue behind each other. When SQLite
// is already in use in the process the settings are refused, and it keeps its own.
void TuneSqliteForConcurrentCalls() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite_api::sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite_api::sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  });
}

}  // namespace

Database::Database(DatabaseAddress address, std::size_t sessions)
    : address_(std::move(address)), size_(sessions == 0 ? 1 : sessions) {
  if (address_.Kind == Backend::SQLite) TuneSqliteForConcurrentCalls();
  pool_ = std::make_unique<soci::connection_pool>(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    OpenSession(pool_->at(i));
    statements_.push_back(std::make_unique<StatementCache>(pool_->at(i)));
  }
}

Database::Lease::Lease(Database& db) : db_(db), position_(db.pool_->lease()) {}

Database::Lease::~Lease() { db_.pool_->give_back(position_); }

void Database::Lease::Recover() {
  soci::session& s = Session();
  if (s.is_connected()) return;
  Statements().Clear();
  db_.Recover(s);
}

Database::~Database() {
  statements_.clear();  // before the sessions they were prepared on
}

void Database::OpenSession(soci::session& s) {
  if (address_.Kind == Backend::SQLite) {
    s.open(soci::sqlite3, address_.ConnectString);
    s << "PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs);
    s << "PRAGMA journal_mode = WAL";
    s << "PRAGMA synchronous = NORMAL";
    s << "PRAGMA foreign_keys = ON";
  } else {
    s.open(soci::postgresql, address_.ConnectString);
    s << "SET client_min_messages TO WARNING";
  }
}

void Database::Recover(soci::session& s) {
  try {
    if (!s.is_connected()) s.reconnect();
  } catch (const std::exception&) {
    // Still unreachable: the next call tries again.
  }
}

const char* Database::NullSafeEquals() const {
  return address_.Kind == Backend::SQLite ? "IS" : "IS NOT DISTINCT FROM";
}

bool Database::Reachable() {
  soci::session sql(*pool_);
  try {
    int one = 0;
    sql << "SELECT 1", soci::into(one);
    return one == 1;
  } catch (const std::exception&) {
    Recover(sql);
    return false;
  }
}

namespace {

const char* BeginStatement(Backend backend, TransactionKind kind) {
  if (backend == Backend::SQLite) return kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN";
  return kind == TransactionKind::Write ? "BEGIN" : "BEGIN READ ONLY";
}

}  // namespace

Transaction::Transaction(soci::session& s, Backend backend, TransactionKind kind) : session_(s) {
  Run(BeginStatement(backend, kind));
}

Transaction::Transaction(Database::Lease& lease, Backend backend, TransactionKind kind)
    : session_(lease.Session()), statements_(&lease.Statements()) {
  Run(BeginStatement(backend, kind));
}

void Transaction::Run(const char* statement) {
  if (statements_) statements_->Execute(statement);
  else session_ << statement;
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    Run("ROLLBACK");
  } catch (const std::exception&) {
    // A connection that cannot roll back is gone; the backend ends its transaction with it.
  }
}

void Transaction::Commit() {
  Run("COMMIT");
  open_ = false;
}

}  // namespace mac::appserver
