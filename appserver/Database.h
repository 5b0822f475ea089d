#pragma once
// The server's database: a pool of SOCI sessions on SQLite (WAL mode, busy timeout) or
// PostgreSQL, and the transaction that every call runs in.
#include <soci/soci.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "appserver/DatabaseAddress.h"
#include "appserver/PacketQuery.h"

namespace mac::appserver {

class Database {
public:
  // Opens `sessions` connections at once, so that a wrong address fails here.
  Database(DatabaseAddress address, std::size_t sessions);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Backend Kind() const { return address_.Kind; }
  const DatabaseAddress& Address() const { return address_; }
  // Borrow with `soci::session sql(db.Pool());` for the time of one call.
  soci::connection_pool& Pool() { return *pool_; }

  // A pooled session for the time of one call, with the statements it keeps prepared.
  class Lease {
  public:
    explicit Lease(Database& db);  // waits while every session is in use
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    soci::session& Session() { return db_.pool_->at(position_); }
    StatementCache& Statements() { return *db_.statements_[position_]; }
    // After a failed call: as Database::Recover, forgetting the prepared statements of a
    // session that had to be reopened.
    void Recover();

  private:
    Database& db_;
    std::size_t position_;
  };

  // The null-safe equality of the backend, for WHERE clauses on original values.
  const char* NullSafeEquals() const;
  // True when a trivial query runs.
  bool Reachable();
  // After a failed call: reopens a pooled session whose connection was lost (a database
  // server restart), so that the pool does not keep failing.
  void Recover(soci::session& s);

private:
  void OpenSession(soci::session& s);

  DatabaseAddress address_;
  std::size_t size_;
  std::unique_ptr<soci::connection_pool> pool_;
  std::vector<std::unique_ptr<StatementCache>> statements_;  // by pool position
};

enum class TransactionKind { Read, Write };

// One transaction for one call: rolled back unless committed, so that no error path leaves a
// transaction open on a pooled session. Writes take SQLite's write lock at the start, so that
// two applies never deadlock on a lock upgrade.
class Transaction {
public:
  Transaction(soci::session& s, Backend backend, TransactionKind kind);
  // The same on a lease, with BEGIN and COMMIT kept prepared on its session.
  Transaction(Database::Lease& lease, Backend backend, TransactionKind kind);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

private:
  void Run(const char* statement);

  soci::session& session_;
  StatementCache* statements_ = nullptr;
  bool open_ = true;
};

}  // namespace mac::appserver
