/*
 * Copies a live database to a new file and puts such a file back, choosing SQLite or PostgreSQL by
 * the address's kind. On SQLite the work runs through sessions in this process. On PostgreSQL it
 * is handed to pg_dump and pg_restore as child processes, with only the check for other sessions
 * made over a connection. A restore runs its checks first and writes last, so a refusal leaves the
 * target's data as it was. Failures travel as exceptions whose text is meant for the operator, and
 * success returns one sentence.
 */
#include "appserver/Backup.h"

#include <libpq-fe.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>  // SQLite's API, inside namespace sqlite_api
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "appserver/Schema.h"
#include "appserver/SessionCare.h"

namespace mac::appserver {

namespace {

namespace fs = std::filesystem;

std::string IntegrityOf(soci::session& sql) {
  std::string result;
  sql << "PRAGMA integrity_check", soci::into(result);
  return result;
}

// A version this program can serve, or upgrade with init-db.
std::string VersionNote(const SchemaState& state, const std::string& what) {
  if (state.What != SchemaState::Kind::Versioned)
    throw std::runtime_error(what + " holds no versioned check-list schema");
  // An older version passes with a hint and a newer one is refused. If this program is at 7,
  // version 6 gives "schema version 6 (run init-db to upgrade it)", 7 gives the bare number and 8
  // throws.
  if (state.Version > CurrentSchemaVersion())
    throw std::runtime_error(what + " has schema version " + std::to_string(state.Version) +
                             ", newer than this program's " +
                             std::to_string(CurrentSchemaVersion()));
  std::string note = "schema version " + std::to_string(state.Version);
  if (state.Version < CurrentSchemaVersion()) note += " (run init-db to upgrade it)";
  return note;
}

void RequireAbsent(const std::string& path) {
  std::error_code error;
  if (fs::exists(path, error))
    throw std::runtime_error(path + " exists already: a backup never overwrites a file");
}

std::string SqliteBackup(const DatabaseAddress& address, const std::string& destination) {
  // Opening a missing SQLite file would create an empty one, so a mistyped path has to be caught
  // before the session opens.
  if (!fs::exists(address.ConnectString))
    throw std::runtime_error("no database at " + address.ConnectString);
  RequireAbsent(destination);
  {
    // The inner block closes the source session before the copy is examined.
    soci::session sql(soci::sqlite3, address.ConnectString);
    // Waits for a save under way rather than failing beside it.
    sql << "PRAGMA busy_timeout = 10000";
    sql << "VACUUM INTO :destination", soci::use(destination);
  }
  // A fresh session on the destination makes the checks read the file just written, not the
  // source.
  soci::session copy(soci::sqlite3, destination);
  const std::string integrity = IntegrityOf(copy);
  if (integrity != "ok")
    throw std::runtime_error("the copy " + destination + " fails the integrity check: " + integrity);
  return "backup of " + address.Display + " in " + destination + ", integrity ok, " +
         VersionNote(ReadSchemaState(copy, Backend::SQLite), destination);
}

std::string SqliteRestore(const DatabaseAddress& address, const std::string& source) {
  if (!fs::exists(source)) throw std::runtime_error("no backup at " + source);
  soci::session from(soci::sqlite3, source);
  const std::string integrity = IntegrityOf(from);
  if (integrity != "ok")
    throw std::runtime_error(source + " fails the integrity check: " + integrity + "; nothing was changed");
  // Computed before the target is opened, so that a backup without a usable schema version is
  // refused while nothing has been touched. The text is reused in the closing message.
  const std::string note = VersionNote(ReadSchemaState(from, Backend::SQLite), source);

  soci::session to(soci::sqlite3, address.ConnectString);
  // Leaving write-ahead logging needs the file to itself: it fails while a server has it open.
  std::string mode;
  // SQLite may answer a refused change of journal mode with an error or by returning the mode
  // still in force. Clearing the string on an error brings both cases to the one test below:
  // anything but "delete" stops the restore.
  try {
    to << "PRAGMA journal_mode = DELETE", soci::into(mode);
  } catch (const soci::soci_error&) {
    mode.clear();
  }
  if (mode != "delete")
    throw std::runtime_error(address.ConnectString +
                             " is in use (a server has it open): stop every server using it, then "
                             "restore; nothing was changed");
  // The destination comes first in this call and the source second. Swapping the pairs would
  // overwrite the backup with the database.
  sqlite_api::sqlite3_backup* copy =
      sqlite_api::sqlite3_backup_init(SqliteHandle(to), "main", SqliteHandle(from), "main");
  if (!copy) throw std::runtime_error(std::string("cannot restore: ") + sqlite_api::sqlite3_errmsg(SqliteHandle(to)));
  // -1 asks for all remaining pages in a single step, so SQLITE_DONE is the only result that means
  // a complete copy.
  const int step = sqlite_api::sqlite3_backup_step(copy, -1);
  // Finishing comes before the result is tested so that the handle is released on both paths.
  // After an incomplete step it also rolls back the write on the target. The message below is
  // therefore made from the saved code, not from the connection.
  sqlite_api::sqlite3_backup_finish(copy);
  if (step != SQLITE_DONE)
    throw std::runtime_error(std::string("the restore stopped: ") + sqlite_api::sqlite3_errstr(step));
  const std::string restored = IntegrityOf(to);
  if (restored != "ok") throw std::runtime_error("the restored database fails the integrity check: " + restored);
  return "restored " + address.Display + " from " + source + ", integrity ok, " + note;
}

// --- PostgreSQL ------------------------------------------------------------------------------

// A keyword value as libpq reads it back: quoted, with quotes and backslashes escaped.
std::string ConninfoValue(const char* value) {
  std::string out = "'";
  for (const char* c = value; *c; ++c) {
    // The backslash goes in front of the character it protects: a'b\c becomes 'a\'b\\c'. Without
    // this, a quote in a value would end it early and the rest would be read as further keywords.
    if (*c == '\'' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "'";
}

// The address as keywords without its password, and the password apart.
struct PostgresTarget {
  std::string Conninfo;
  std::string Password;
};

PostgresTarget SplitPassword(const std::string& connectString) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(connectString.c_str(), &error);
  if (!options) {
    // The text is copied into a string before libpq's buffer is freed, because the exception needs
    // it afterwards.
    const std::string why = error ? error : "unreadable address";
    PQfreemem(error);
    throw std::runtime_error("cannot read the PostgreSQL address: " + why);
  }
  PostgresTarget target;
  // The array lists every option libpq knows and ends at a null keyword. Unset and empty ones are
  // skipped, so host=db password=x yields host='db' in Conninfo, along with any defaults libpq
  // filled in, and x in Password. The order is libpq's, not that of the address.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val) continue;
    if (std::string(o->keyword) == "password") {
      target.Password = o->val;
      continue;
    }
    target.Conninfo += (target.Conninfo.empty() ? "" : " ") + std::string(o->keyword) + "=" + ConninfoValue(o->val);
  }
  PQconninfoFree(options);
  return target;
}

// Runs a PostgreSQL tool without a shell; its standard output into `output` when given. The
// exit status, or -1 when it could not run.
int RunTool(const std::vector<std::string>& args, const std::string& password, std::string* output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Only standard output is redirected. The tool's error messages still go to this process's
    // standard error, which is what "its message is above" in the callers refers to.
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (!password.empty()) setenv("PGPASSWORD", password.c_str(), 1);
    std::vector<char*> argv;
    // execvp wants writable char pointers, so argv points into these copies, which must stay alive
    // and unresized until the call.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if execvp failed, for example when the tool is not installed; callers then see
    // 127, a failure like any other nonzero status. _exit skips the exit handlers and buffered
    // output inherited from the parent.
    _exit(127);
  }
  // The parent must give up its own write end, or the read loop would never see the end of the
  // output.
  close(fds[1]);
  char buf[4096];
  // Output is drained even when nobody wants it, so that a talkative tool cannot block on a full
  // pipe.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    if (output) output->append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A tool ended by a signal has no exit status and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PostgresBackup(const DatabaseAddress& address, const std::string& destination) {
  RequireAbsent(destination);
  const PostgresTarget target = SplitPassword(address.ConnectString);
  if (RunTool({"pg_dump", "--format=custom", "--no-owner", "--file=" + destination,
               "--dbname=" + target.Conninfo},
              target.Password, nullptr) != 0)
    throw std::runtime_error("pg_dump could not back up " + address.Display + " (its message is above)");
  std::string listing;
  // Listing the archive's contents proves that pg_restore can read it. The listing is captured
  // only to keep it off this program's output.
  if (RunTool({"pg_restore", "--list", destination}, {}, &listing) != 0)
    throw std::runtime_error("pg_restore cannot read the backup " + destination);
  return "backup of " + address.Display + " in " + destination + " (pg_dump custom format)";
}

// The highest version the backup's VERSAO_ESQUEMA rows hold, from its data as pg_restore
// writes it (COPY lines, the version first).
SchemaState BackupSchema(const std::string& source) {
  std::string data;
  if (RunTool({"pg_restore", "--data-only", "--table=versao_esquema", "--file=-", source}, {}, &data) != 0)
    throw std::runtime_error("pg_restore cannot read the backup " + source + "; nothing was changed");
  SchemaState state;
  bool inCopy = false;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t end = data.find('\n', at);
    const std::string line = data.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? data.size() : end + 1;
    // Rows follow the COPY line and end at a line holding only \. as pg_dump's text format has it.
    // The SET statements and comments around them are passed over because inCopy is false there.
    if (line.rfind("COPY ", 0) == 0) {
      inCopy = true;
      continue;
    }
    if (line == "\\.") inCopy = false;
    if (!inCopy || line.empty()) continue;
    state.What = SchemaState::Kind::Versioned;
    // atoi stops at the tab after the first column, so a row starting with 3 and a tab gives 3.
    // Taking the maximum makes the order of the rows irrelevant.
    state.Version = std::max(state.Version, std::atoi(line.c_str()));
  }
  return state;
}

std::string PostgresRestore(const DatabaseAddress& address, const std::string& source) {
  if (!fs::exists(source)) throw std::runtime_error("no backup at " + source);
  const std::string note = VersionNote(BackupSchema(source), source);
  const PostgresTarget target = SplitPassword(address.ConnectString);
  {
    // This session lives only for the count and is closed before pg_restore starts. The query
    // leaves out its own backend, which would otherwise always be counted as one.
    soci::session sql(soci::postgresql, address.ConnectString);
    int others = 0;
    sql << "SELECT COUNT(*) FROM pg_stat_activity"
           " WHERE datname = current_database() AND pid <> pg_backend_pid()",
        soci::into(others);
    if (others > 0)
      throw std::runtime_error(address.Display + " is in use (" + std::to_string(others) +
                               " other sessions): stop every server using it, then restore; "
                               "nothing was changed");
  }
  // --clean drops the existing objects before creating them again, and --if-exists lets that work
  // on an empty database. The single transaction undoes the drops too if a later statement fails.
  if (RunTool({"pg_restore", "--clean", "--if-exists", "--no-owner", "--single-transaction",
               "--exit-on-error", "--dbname=" + target.Conninfo, source},
              target.Password, nullptr) != 0)
    throw std::runtime_error("pg_restore could not restore " + source +
                             " (its message is above); the database was left as it was");
  return "restored " + address.Display + " from " + source + ", " + note;
}

}  // namespace

std::string BackupDatabase(const DatabaseAddress& address, const std::string& destination) {
  return address.Kind == Backend::SQLite ? SqliteBackup(address, destination)
                                         : PostgresBackup(address, destination);
}

std::string RestoreDatabase(const DatabaseAddress& address, const std::string& source) {
  return address.Kind == Backend::SQLite ? SqliteRestore(address, source)
                                         : PostgresRestore(address, source);
}

}  // namespace mac::appserver
