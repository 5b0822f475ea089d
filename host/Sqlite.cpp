/*
 * Turns SQLite's C handles into objects that release themselves and its result codes into
 * exceptions. A connection prepares statements; a statement is bound from index 1, stepped row by
 * row with its columns read from index 0, then reset for another run. Failures are raised through
 * SqliteConnection::Fail, so a statement points back to its connection and must not be used once
 * that object is gone. A transaction sends its begin, commit and rollback through Execute on the
 * connection it refers to.
 */
#include "host/Sqlite.h"

#include <sqlite3.h>

namespace mac {

// The code becomes part of the message: "Banco não pode ser aberto" with code 14 reads "Banco não
// pode ser aberto (erro SQLite 14)".
ESqliteError::ESqliteError(const std::string& what, int resultCode, std::string detail)
    : EDatabaseError(what + " (erro SQLite " + std::to_string(resultCode) + ")"),
      resultCode_(resultCode),
      detail_(std::move(detail)) {}

SqliteConnection::SqliteConnection(const std::string& path, Mode mode, int busyTimeoutMs, std::string name)
    : name_(std::move(name)) {
  int flags = SQLITE_OPEN_READONLY;
  if (mode == Mode::ReadWrite) flags = SQLITE_OPEN_READWRITE;
  if (mode == Mode::ReadWriteCreate) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when the open fails, and it must be closed here
    // because the destructor does not run for a constructor that throws. The text is copied first,
    // since it belongs to the handle.
    std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw ESqliteError(name_ + " não pode ser aberto", rc, std::move(detail));
  }
  // From here on codes are extended: a busy snapshot is 517, not 5. Code that compares with a
  // primary code must mask it first (517 & 0xFF = 5).
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
}

// The v2 close waits for statements that are still open, so a statement destroyed after its
// connection can still be finalized.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::Fail(const std::string& what, int resultCode) const {
  throw ESqliteError(name_ + ": " + what, resultCode, sqlite3_errmsg(db_));
}

void SqliteConnection::Execute(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(std::string("falha ao executar ") + sql, rc);
}

SqliteStatement SqliteConnection::Prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // The length is passed because a string_view need not end in a zero.
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK) Fail("comando inválido", rc);
  return SqliteStatement(*this, statement);
}

SqliteStatement::SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* statement)
    : connection_(&connection), statement_(statement) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(other.connection_), statement_(other.statement_) {
  // Finalizing null does nothing, so the handle is released once, by the new owner.
  other.statement_ = nullptr;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::Check(int resultCode, const char* what) const {
  if (resultCode != SQLITE_OK) connection_->Fail(what, resultCode);
}

int SqliteStatement::ParameterCount() const { return sqlite3_bind_parameter_count(statement_); }

std::string SqliteStatement::ParameterName(int index) const {
  const char* name = sqlite3_bind_parameter_name(statement_, index);
  // SQLite's name keeps its prefix character; "@id" gives "id" just as ":id" does.
  return name && *name ? std::string(name + 1) : std::string();
}

void SqliteStatement::BindNull(int index) { Check(sqlite3_bind_null(statement_, index), "parâmetro recusado"); }

void SqliteStatement::BindInteger(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(statement_, index, value), "parâmetro recusado");
}

void SqliteStatement::BindFloat(int index, double value) {
  Check(sqlite3_bind_double(statement_, index, value), "parâmetro recusado");
}

void SqliteStatement::BindText(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before Step runs.
  Check(sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
        "parâmetro recusado");
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code, a busy file included, raises; Fail does not return, so no value is needed
  // here.
  connection_->Fail("falha ao ler ou gravar", rc);
}

// The result repeats the error of the last step, which Step has raised already, so it is ignored.
void SqliteStatement::Reset() { sqlite3_reset(statement_); }

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string SqliteStatement::ColumnName(int column) const { return sqlite3_column_name(statement_, column); }

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// A NULL column reads as 0 here and in Float; only IsNull tells the two apart.
std::int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::Float(int column) const { return sqlite3_column_double(statement_, column); }

std::string SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The byte count is asked after the text, because fetching the text may convert the value and
  // change its length. A NULL column gives a null pointer and 0 bytes, hence an empty string.
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, const char* begin) : connection_(connection) {
  // If this throws, the destructor does not run, so no ROLLBACK is sent for a transaction that did
  // not start.
  connection_.Execute(begin);
}

SqliteTransaction::~SqliteTransaction() {
  if (!open_) return;
  try {
    connection_.Execute("ROLLBACK");
  } catch (const ESqliteError&) {
    // SQLite rolls back on its own what a failed statement left; nothing more can be done here.
  }
}

// A COMMIT that fails (the file busy) leaves the transaction open: the destructor rolls it back.
void SqliteTransaction::Commit() {
  connection_.Execute("COMMIT");
  open_ = false;
}

void SqliteTransaction::Rollback() {
  // Cleared first, so that a ROLLBACK that throws is not tried again by the destructor.
  open_ = false;
  connection_.Execute("ROLLBACK");
}

}  // namespace mac
