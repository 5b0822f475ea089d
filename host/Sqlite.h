#pragma once
// The host side's one way into SQLite: a connection, a prepared statement and a transaction,
// each released by its destructor (a transaction neither committed nor released rolls back).
// Every failure raises ESqliteError, which keeps SQLite's result code.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Exceptions.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mac {

class ESqliteError : public EDatabaseError {
public:
  // `what` says what failed in the user's words; SQLite's own text stays in Detail().
  ESqliteError(const std::string& what, int resultCode, std::string detail);
  int ResultCode() const { return resultCode_; }
  const std::string& Detail() const { return detail_; }

private:
  int resultCode_;
  std::string detail_;
};

class SqliteStatement;

class SqliteConnection {
public:
  enum class Mode { ReadOnly, ReadWrite, ReadWriteCreate };
  // Opens the file; `name` is how errors name the database.
  SqliteConnection(const std::string& path, Mode mode, int busyTimeoutMs, std::string name);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // A statement without parameters or results (transaction control, schema).
  void Execute(const char* sql);
  SqliteStatement Prepare(std::string_view sql);
  // An error of the last call on this connection, named by `what`.
  [[noreturn]] void Fail(const std::string& what, int resultCode) const;
  const std::string& Name() const { return name_; }

private:
  sqlite3* db_ = nullptr;
  std::string name_;
};

class SqliteStatement {
public:
  SqliteStatement(SqliteStatement&&) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  ~SqliteStatement();

  int ParameterCount() const;
  // The name of parameter `index` (from 1) without its ':'; empty for a positional one.
  std::string ParameterName(int index) const;
  void BindNull(int index);
  void BindInteger(int index, std::int64_t value);
  void BindFloat(int index, double value);
  void BindText(int index, std::string_view value);

  // True with a row to read, false once the statement is done.
  bool Step();
  // Makes the statement ready to run again, keeping its bindings.
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  bool IsNull(int column) const;
  std::int64_t Integer(int column) const;
  double Float(int column) const;
  std::string Text(int column) const;

private:
  friend class SqliteConnection;
  SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* statement);
  void Check(int resultCode, const char* what) const;
  const SqliteConnection* connection_;
  sqlite3_stmt* statement_;
};

class SqliteTransaction {
public:
  // `begin` is the statement that starts it ("BEGIN", "BEGIN IMMEDIATE").
  explicit SqliteTransaction(SqliteConnection& connection, const char* begin = "BEGIN");
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();
  void Rollback();

private:
  SqliteConnection& connection_;
  bool open_ = true;
};

}  // namespace mac
