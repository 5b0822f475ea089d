#pragma once
// The server's database: a pool of SOCI sessions on SQLite (WAL mode, busy timeout) or
// PostgreSQL, and the transaction that every call runs in.
#include <soci/soci.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appserver/CallLimits.h"
#include "appserver/ChangeStatements.h"
#include "appserver/DatabaseAddress.h"
#include "appserver/PacketQuery.h"
#include "appserver/WriterQueue.h"

namespace mac::appserver {

enum class TransactionKind { Read, Write };

// Whether a call waits for a pooled session (until its deadline), or takes one only when one is
// free at once and never waits for a writer's turn (a call an event loop would run rather than
// hand to a worker).
enum class SessionWait { UntilDeadline, None };

// A call that would not wait found no pooled session free, or was about to write.
class NoFreeSession : public std::runtime_error {
public:
  NoFreeSession() : std::runtime_error("no pooled session free") {}
};

class Database {
public:
  // Opens `sessions` connections at once, so that a wrong address fails here.
  Database(DatabaseAddress address, std::size_t sessions, CallLimits limits = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Backend Kind() const { return address_.Kind; }
  const DatabaseAddress& Address() const { return address_; }
  const CallLimits& Limits() const { return limits_; }
  // While one lives, the leases its thread takes are SessionWait::None: they raise
  // NoFreeSession instead of waiting, and at once for a write, before anything is done.
  class WithoutWaiting {
  public:
    WithoutWaiting();
    ~WithoutWaiting();
    WithoutWaiting(const WithoutWaiting&) = delete;
    WithoutWaiting& operator=(const WithoutWaiting&) = delete;

  private:
    bool before_;
  };

  // Borrow with `soci::session sql(db.Pool());` for work outside calls (schema, fixtures).
  soci::connection_pool& Pool() { return *pool_; }

  // A pooled session for the time of one call, with the statements it keeps prepared. A
  // session whose connection broke is reopened before it is handed out. A writer waits for its
  // turn first (on SQLite, one at a time). Raises DeadlineExceeded when the turn or a session
  // does not come before the deadline; until it is given back, SQLite interrupts a statement
  // running past the deadline and waits for another process's write lock at most until it.
  class Lease {
  public:
    explicit Lease(Database& db);  // a read without a deadline
    Lease(Database& db, TransactionKind kind, Deadline deadline);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    soci::session& Session() { return db_.pool_->at(position_); }
    StatementCache& Statements() { return *db_.sessions_[position_].reads; }
    ChangeStatements& Changes() { return *db_.sessions_[position_].changes; }
    Deadline CallDeadline() const { return deadline_; }
    // After a failed call: resets the session's statements and rolls back what is open.
    void Recover();

  private:
    // The queue a writer waits in for its turn (on SQLite); none for a read.
    static WriterQueue* TurnQueue(Database& db, TransactionKind kind);

    Database& db_;
    Deadline deadline_;
    WriterTurn turn_;
    std::size_t position_ = 0;
  };

  // SQLite: true when the file can only be read (saves are refused with kReadOnlyMessage until
  // it is writable again).
  bool ReadOnly();
  // The saves of this process waiting for their turn to write (SQLite's one at a time); 0 on
  // PostgreSQL, which orders its writers itself.
  std::size_t WritersWaiting() { return writers_.Waiting(); }

  // The null-safe equality of the backend, for WHERE clauses on original values.
  const char* NullSafeEquals() const;
  // Empty while the tables the calls use can be read in a transaction on a pooled session and
  // `check`, run in that transaction, finds nothing wrong (it returns why not); else the reason:
  // "database unreachable" or what `check` returned.
  std::string HealthProblem(const std::function<std::string(soci::session&)>& check = {});
  // The saves of this process waiting for their turn to write or storing (SQLite; none on
  // PostgreSQL, whose writers wait for its locks instead).
  std::size_t QueuedWriters() { return writers_.Depth(); }

private:
  struct PooledSession {
    std::unique_ptr<StatementCache> reads;
    std::unique_ptr<ChangeStatements> changes;
    std::unique_ptr<Deadline> deadline;  // the current call's; SQLite's progress handler reads it
  };
  void OpenSession(std::size_t position);
  void Reopen(std::size_t position);
  std::size_t Borrow(Deadline deadline, SessionWait wait);

  DatabaseAddress address_;
  CallLimits limits_;
  std::size_t size_;
  std::unique_ptr<soci::connection_pool> pool_;
  std::vector<PooledSession> sessions_;  // by pool position
  WriterQueue writers_;
};

// One transaction for one call: rolled back unless committed, so that no error path leaves a
// transaction open on a pooled session. Writes take SQLite's write lock at the start, so that
// two applies never deadlock on a lock upgrade.
class Transaction {
public:
  Transaction(soci::session& s, Backend backend, TransactionKind kind);
  // The same on a lease, with BEGIN and COMMIT kept prepared on its session. On PostgreSQL a
  // write's statements are bounded by the lease's deadline.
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
