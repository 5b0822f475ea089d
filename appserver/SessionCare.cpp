/*
 * Looks after a pooled session through the native SQLite or PostgreSQL handle under SOCI: cleaning
 * up after a failure, detecting a dead connection, and setting time limits and file modes.
 * Functions given a backend branch on it before taking a handle, because the handle casts are
 * unchecked.
 */
#include "appserver/SessionCare.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>  // SQLite's API, inside namespace sqlite_api

namespace mac::appserver {

sqlite_api::sqlite3* SqliteHandle(soci::session& s) {
  return static_cast<soci::sqlite3_session_backend*>(s.get_backend())->conn_;
}

namespace {

PGconn* PostgresHandle(soci::session& s) {
  return static_cast<soci::postgresql_session_backend*>(s.get_backend())->conn_;
}

// A nonzero result makes SQLite abort the running statement; reaching the deadline exactly already
// counts as past.
int InterruptWhenPast(void* deadline) {
  return CallClock::now() >= *static_cast<const Deadline*>(deadline) ? 1 : 0;
}

// How many virtual machine steps SQLite runs between two looks at the clock: a few
// microseconds of work.
constexpr int kStepsBetweenDeadlineChecks = 1000;

}  // namespace

void ResetAfterFailure(soci::session& s, Backend backend) {
  if (!s.get_backend()) return;
  if (backend == Backend::SQLite) {
    sqlite_api::sqlite3* db = SqliteHandle(s);
    // Resetting a statement does not remove it from the connection's list, so the walk can go on
    // from it.
    for (sqlite_api::sqlite3_stmt* st = sqlite_api::sqlite3_next_stmt(db, nullptr); st;
         st = sqlite_api::sqlite3_next_stmt(db, st))
      sqlite_api::sqlite3_reset(st);
    // Autocommit is off only inside a transaction; a ROLLBACK outside one would be an error.
    if (!sqlite_api::sqlite3_get_autocommit(db))
      sqlite_api::sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  PGconn* conn = PostgresHandle(s);
  if (PQstatus(conn) != CONNECTION_OK) return;
  const PGTransactionStatusType status = PQtransactionStatus(conn);
  if (status == PQTRANS_INTRANS || status == PQTRANS_INERROR) PQclear(PQexec(conn, "ROLLBACK"));
}

bool OpenedReadOnly(soci::session& s, Backend backend) {
  // Compared with 1 because SQLite answers -1 for an unknown database name, which is also nonzero.
  return backend == Backend::SQLite && s.get_backend() &&
         sqlite_api::sqlite3_db_readonly(SqliteHandle(s), "main") == 1;
}

void MatchJournalModes(const std::string& databasePath) {
  struct stat database {};
  if (::stat(databasePath.c_str(), &database) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string path = databasePath + suffix;
    struct stat journal {};
    if (::stat(path.c_str(), &journal) != 0 || journal.st_uid != ::geteuid()) continue;
    // The mask drops the file type bits: 0100640 becomes 0640.
    const mode_t wanted = database.st_mode & 07777;
    if ((journal.st_mode & 07777) != wanted) ::chmod(path.c_str(), wanted);
  }
}

bool ConnectionBroken(soci::session& s, Backend backend) {
  if (!s.get_backend()) return true;
  if (backend == Backend::SQLite) return false;
  PGconn* conn = PostgresHandle(s);
  if (PQstatus(conn) != CONNECTION_OK) return true;
  // An idle connection has nothing to read, unless the server ended it (its last words, then
  // the end of the stream, which reads as a broken connection) or sent a notice.
  for (int reads = 0; reads < 4; ++reads) {
    // A zero timeout makes poll return at once. Several rounds are needed because one read may
    // take only the server's last words and the next one find the end of the stream.
    pollfd p{PQsocket(conn), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) return true;
  }
  return false;
}

void InterruptPastDeadline(soci::session& s, Backend backend, const Deadline* deadline) {
  if (backend != Backend::SQLite) return;
  // The cast only fits SQLite's void* parameter; the callback reads the deadline as const.
  sqlite_api::sqlite3_progress_handler(SqliteHandle(s), kStepsBetweenDeadlineChecks,
                                       &InterruptWhenPast, const_cast<Deadline*>(deadline));
}

void SetBusyTimeout(soci::session& s, Backend backend, std::chrono::milliseconds timeout) {
  if (backend != Backend::SQLite) return;
  // Zero or less would switch waiting off in SQLite, so 0 becomes 1; the upper limit, one day,
  // fits an int.
  const auto ms = timeout.count() < 1 ? 1 : timeout.count() > 86400000 ? 86400000 : timeout.count();
  sqlite_api::sqlite3_busy_timeout(SqliteHandle(s), static_cast<int>(ms));
}

}  // namespace mac::appserver
