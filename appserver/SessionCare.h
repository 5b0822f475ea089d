#pragma once
// Backend-specific care of one pooled session, through the connection handle SOCI holds: what
// SOCI's own interface cannot tell or do.
#include <soci/soci.h>

#include <string>

#include "appserver/CallLimits.h"
#include "appserver/DatabaseAddress.h"

namespace sqlite_api {
struct sqlite3;
}

namespace mac::appserver {

// The SQLite connection under a session opened on SQLite.
sqlite_api::sqlite3* SqliteHandle(soci::session& s);

// Ends whatever a failed call left on the session: every statement reset (SQLite keeps a
// statement stopped halfway active, and a later COMMIT on the session fails because of it),
// then an open transaction rolled back.
void ResetAfterFailure(soci::session& s, Backend backend);

// True when the connection is known to be broken without a round trip: on PostgreSQL, the
// server closed it (a restart) and the socket says so while the session was idle.
bool ConnectionBroken(soci::session& s, Backend backend);

// SQLite: true when the connection has its file open for reading only (the file could not be
// opened for writing when the connection was made).
bool OpenedReadOnly(soci::session& s, Backend backend);

// SQLite: the write-ahead log and shared-memory files a connection makes take the mode of the
// database file, so those made while it was read-only stay so after it is writable again: they
// get its mode back, when this process owns them.
void MatchJournalModes(const std::string& databasePath);

// SQLite: a statement still running once `*deadline` has passed is interrupted. The pointer
// stays in use for the session's life; the value may change between calls.
void InterruptPastDeadline(soci::session& s, Backend backend, const Deadline* deadline);

// SQLite: how long a statement waits for another connection's write lock before failing.
void SetBusyTimeout(soci::session& s, Backend backend, std::chrono::milliseconds timeout);

}  // namespace mac::appserver
