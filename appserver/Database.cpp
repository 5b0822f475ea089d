#include "appserver/Database.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>  // SQLite's API, inside namespace sqlite_api

#include <algorithm>
#include <climits>
#include <mutex>

#include "appserver/SessionCare.h"

namespace mac::appserver {

namespace {

using std::chrono::milliseconds;

// How long work outside a call waits for another process's write lock before the database
// reports it busy; a call waits at most until its deadline.
constexpr milliseconds kBusyTimeout{5000};

// How long after a call's deadline PostgreSQL cancels a statement still running.
constexpr milliseconds kCancelAfterDeadline{10};

// How long /ready waits for a session and its read.
constexpr milliseconds kHealthDeadline{5000};

// Looks every table the calls use up by a key no row has: fails when the schema or the file
// cannot be read, and costs one index page a table.
constexpr const char* kHealthProbe =
    "SELECT 1 FROM COMPANHIA WHERE CDCIA = ''"
    " UNION ALL SELECT 1 FROM CLASSE WHERE CDCLASSE = ''"
    " UNION ALL SELECT 1 FROM PRODUTO WHERE CDARVPROD = ''"
    " UNION ALL SELECT 1 FROM VOO WHERE CDFILIAL = ''"
    " UNION ALL SELECT 1 FROM TRECHO_VOO WHERE CDFILIAL = ''"
    " UNION ALL SELECT 1 FROM SERVICO_TRECHO WHERE CDFILIAL = ''"
    " UNION ALL SELECT 1 FROM SUBGRUPO_SERVICO WHERE CDFILIAL = ''"
    " UNION ALL SELECT 1 FROM PROPVAR_SUBGRUPO WHERE CDSERVICO = ''";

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

milliseconds Remaining(Deadline deadline) {
  if (deadline == Deadline::max()) return milliseconds::max();
  return std::max(milliseconds(0),
                  std::chrono::duration_cast<milliseconds>(deadline - CallClock::now()));
}

const char* DeadlineMessage(TransactionKind kind) {
  return kind == TransactionKind::Write ? kWriteDeadlineMessage : kReadDeadlineMessage;
}

}  // namespace

Database::Database(DatabaseAddress address, std::size_t sessions, CallLimits limits)
    : address_(std::move(address)), limits_(limits), size_(sessions == 0 ? 1 : sessions) {
  if (address_.Kind == Backend::SQLite) TuneSqliteForConcurrentCalls();
  pool_ = std::make_unique<soci::connection_pool>(size_);
  sessions_.resize(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    PooledSession& p = sessions_[i];
    p.deadline = std::make_unique<Deadline>(Deadline::max());
    OpenSession(i);
    p.reads = std::make_unique<StatementCache>(pool_->at(i), &limits_);
    p.changes = std::make_unique<ChangeStatements>(pool_->at(i));
  }
}

Database::~Database() {
  sessions_.clear();  // the statements before the sessions they were prepared on
}

void Database::OpenSession(std::size_t position) {
  soci::session& s = pool_->at(position);
  if (address_.Kind == Backend::SQLite) {
    s.open(soci::sqlite3, address_.ConnectString);
    s << "PRAGMA journal_mode = WAL";
    s << "PRAGMA synchronous = NORMAL";
    s << "PRAGMA foreign_keys = ON";
    SetBusyTimeout(s, address_.Kind, kBusyTimeout);
    InterruptPastDeadline(s, address_.Kind, sessions_[position].deadline.get());
  } else {
    s.open(soci::postgresql, address_.ConnectString);
    s << "SET client_min_messages TO WARNING";
  }
}

void Database::Reopen(std::size_t position) {
  PooledSession& p = sessions_[position];
  p.reads->Clear();
  p.changes->Clear();
  soci::session& s = pool_->at(position);
  if (s.get_backend()) s.close();
  OpenSession(position);
}

std::size_t Database::Borrow(Deadline deadline, SessionWait wait) {
  std::size_t position = 0;
  if (wait == SessionWait::None) {
    if (!pool_->try_lease(position, 0)) throw NoFreeSession();
    return position;
  }
  if (deadline == Deadline::max()) return pool_->lease();
  const auto ms = Remaining(deadline).count();
  if (!pool_->try_lease(position, static_cast<int>(std::min<long long>(ms, INT_MAX))))
    throw DeadlineExceeded(kReadDeadlineMessage);
  return position;
}

Database::Lease::Lease(Database& db) : Lease(db, TransactionKind::Read, Deadline::max()) {}

namespace {

// Set on a thread by Database::WithoutWaiting.
thread_local bool leasesWithoutWaiting = false;

SessionWait ThisThreadsWait(TransactionKind kind) {
  if (!leasesWithoutWaiting) return SessionWait::UntilDeadline;
  if (kind == TransactionKind::Write) throw NoFreeSession();
  return SessionWait::None;
}

}  // namespace

Database::WithoutWaiting::WithoutWaiting() : before_(leasesWithoutWaiting) { leasesWithoutWaiting = true; }
Database::WithoutWaiting::~WithoutWaiting() { leasesWithoutWaiting = before_; }

WriterQueue* Database::Lease::TurnQueue(Database& db, TransactionKind kind) {
  // A lease that may not wait never queues for a turn: a write raises before it.
  ThisThreadsWait(kind);
  return kind == TransactionKind::Write && db.Kind() == Backend::SQLite ? &db.writers_ : nullptr;
}

Database::Lease::Lease(Database& db, TransactionKind kind, Deadline deadline)
    : db_(db),
      deadline_(deadline),
      turn_(TurnQueue(db, kind), deadline) {
  // A call whose deadline passed while it waited to run starts nothing.
  CheckDeadline(deadline, DeadlineMessage(kind));
  try {
    position_ = db_.Borrow(deadline, ThisThreadsWait(kind));
  } catch (const DeadlineExceeded&) {
    throw DeadlineExceeded(DeadlineMessage(kind));
  }
  try {
    // A database server restart leaves every pooled connection broken: reopen before use, so
    // that no call made after the server is back fails.
    if (ConnectionBroken(Session(), db_.Kind())) db_.Reopen(position_);
    // A session opened while the file was read-only stays so: a save tries a new one, so that
    // saves work again as soon as the file is writable.
    if (kind == TransactionKind::Write && OpenedReadOnly(Session(), db_.Kind())) {
      MatchJournalModes(db_.Address().ConnectString);
      db_.Reopen(position_);
      if (OpenedReadOnly(Session(), db_.Kind())) throw DatabaseReadOnly(kReadOnlyMessage);
    }
  } catch (...) {
    db_.pool_->give_back(position_);
    throw;
  }
  *db_.sessions_[position_].deadline = deadline;
  if (deadline != Deadline::max()) SetBusyTimeout(Session(), db_.Kind(), Remaining(deadline));
}

Database::Lease::~Lease() {
  *db_.sessions_[position_].deadline = Deadline::max();
  if (deadline_ != Deadline::max() && Session().get_backend())
    SetBusyTimeout(Session(), db_.Kind(), kBusyTimeout);
  db_.pool_->give_back(position_);
}

void Database::Lease::Recover() {
  soci::session& s = Session();
  try {
    if (ConnectionBroken(s, db_.Kind())) db_.Reopen(position_);
    else ResetAfterFailure(s, db_.Kind());
  } catch (const std::exception&) {
    // Still unreachable: the next call tries again.
  }
}

bool Database::ReadOnly() {
  Lease lease(*this);
  return OpenedReadOnly(lease.Session(), Kind());
}

const char* Database::NullSafeEquals() const {
  return address_.Kind == Backend::SQLite ? "IS" : "IS NOT DISTINCT FROM";
}

std::string Database::HealthProblem(const std::function<std::string(soci::session&)>& check) {
  static const std::string kUnreachable = "database unreachable";
  try {
    Lease lease(*this, TransactionKind::Read, CallClock::now() + kHealthDeadline);
    try {
      Transaction tx(lease, Kind(), TransactionKind::Read);
      int none = 0;
      soci::indicator ind = soci::i_null;
      lease.Session() << kHealthProbe, soci::into(none, ind);
      std::string problem = check ? check(lease.Session()) : std::string();
      tx.Commit();
      return problem;
    } catch (const std::exception&) {
      lease.Recover();
      return kUnreachable;
    }
  } catch (const std::exception&) {
    return kUnreachable;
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
  const Deadline deadline = lease.CallDeadline();
  if (backend == Backend::PostgreSQL && kind == TransactionKind::Write &&
      deadline != Deadline::max()) {
    // A write waiting for a lock, or running long, is cancelled by the server just after the
    // deadline, so that the call sees its failure as the deadline's.
    const long long ms = Remaining(deadline).count() + kCancelAfterDeadline.count();
    PacketRow set;
    lease.Changes().FetchFirst("SELECT set_config('statement_timeout', :ms, true)",
                               {SqlText(std::to_string(ms))}, {FieldType::String}, set);
  }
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
