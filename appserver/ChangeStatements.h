#pragma once
// The statements an apply runs on one pooled session (the rows it writes, the stored rows and
// the ranges its rules look up), prepared on first use and kept for the session's life, so
// that each change of a delta only binds its values and runs.
#include <soci/soci.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Packet.h"

namespace mac::appserver {

// A value bound to a statement; a null is bound with the kind of its column.
struct SqlValue {
  enum class Kind { Text, Number };
  Kind What = Kind::Text;
  std::string Text;
  double Number = 0.0;
  bool Null = false;
};
using SqlValues = std::vector<SqlValue>;

SqlValue SqlText(std::string text);
SqlValue SqlNumber(double number);
// A field's value as its column holds it (dates as SQL timestamps).
SqlValue ToSqlValue(FieldType type, const Variant& v);

class ChangeStatements {
public:
  explicit ChangeStatements(soci::session& session);
  ~ChangeStatements();
  ChangeStatements(const ChangeStatements&) = delete;
  ChangeStatements& operator=(const ChangeStatements&) = delete;

  soci::session& Session() { return session_; }
  // Runs an INSERT, UPDATE, DELETE or LOCK; returns the rows it affected. `sql` must always
  // come with values of the same kinds.
  long long Execute(const std::string& sql, const SqlValues& values);
  // The first row of a SELECT whose columns have the given types, or false for none.
  bool FetchFirst(const std::string& sql, const SqlValues& values,
                  const std::vector<FieldType>& columns, PacketRow& row);
  // Forgets every statement (the session was reopened).
  void Clear();

  struct Prepared;

private:
  Prepared& Statement(const std::string& sql, const SqlValues& values,
                      const std::vector<FieldType>& columns);

  soci::session& session_;
  std::map<std::string, std::unique_ptr<Prepared>, std::less<>> prepared_;
};

}  // namespace mac::appserver
