#pragma once
// A read statement run through SQLite's own interface, for the reads of a session on SQLite:
// bound and stepped in place, each row's columns handed to the packet's writer as SQLite holds
// them, without the conversions a portable layer makes on the way. The same answer and the same
// checks as the portable path (PacketQuery.h); a failure of SQLite raises soci::soci_error, as
// that path does, so that a call recovers from both alike.
#include <string>
#include <vector>

#include "appserver/CallLimits.h"
#include "appserver/PacketTextWriter.h"
#include "platform/data/Packet.h"

namespace sqlite_api {
struct sqlite3;
struct sqlite3_stmt;
}  // namespace sqlite_api

namespace mac::appserver {

class SqliteRead {
public:
  // Prepares `query` (parameters named or numbered, bound in the order given) to be run again
  // and again; raises soci::soci_error when SQLite refuses it.
  SqliteRead(sqlite_api::sqlite3* db, const std::vector<PacketField>& layout, const std::string& query);
  ~SqliteRead();
  SqliteRead(const SqliteRead&) = delete;
  SqliteRead& operator=(const SqliteRead&) = delete;

  int ParamCount() const;
  EncodedPacket Write(const std::vector<std::string>& params, const CallLimits* limits);

private:
  [[noreturn]] void Fail();

  sqlite_api::sqlite3* db_;
  std::vector<PacketField> layout_;
  std::string head_;  // PacketHead of the layout
  std::vector<StatementColumn> columns_;
  sqlite_api::sqlite3_stmt* st_ = nullptr;
};

}  // namespace mac::appserver
