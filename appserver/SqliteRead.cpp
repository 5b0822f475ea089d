/*
 * Runs one prepared SQLite statement many times and encodes its rows as a packet. Each Write binds
 * the parameters, steps through the rows, copies every row into the reused columns_ and passes
 * them to the writer. Each way out of a run resets the statement, because SQLite refuses new
 * bindings on one that has been stepped and not reset.
 */
#include "appserver/SqliteRead.h"

#include <soci/sqlite3/soci-sqlite3.h>  // SQLite's API, inside namespace sqlite_api

namespace mac::appserver {

using namespace sqlite_api;

SqliteRead::SqliteRead(sqlite3* db, const std::vector<PacketField>& layout, const std::string& query)
    : db_(db), layout_(layout), head_(PacketHead(layout)), columns_(layout.size()) {
  // When preparing fails, SQLite leaves st_ null, so the throw from the constructor leaves no
  // statement to finalize.
  if (sqlite3_prepare_v3(db_, query.c_str(), static_cast<int>(query.size() + 1), SQLITE_PREPARE_PERSISTENT,
                         &st_, nullptr) != SQLITE_OK)
    Fail();
}

SqliteRead::~SqliteRead() { sqlite3_finalize(st_); }

int SqliteRead::ParamCount() const { return sqlite3_bind_parameter_count(st_); }

void SqliteRead::Fail() {
  // The message is copied before the reset, since a later SQLite call may overwrite its buffer.
  const std::string message = std::string("sqlite3_statement_backend: ") + sqlite3_errmsg(db_);
  if (st_) sqlite3_reset(st_);
  throw soci::soci_error(message);
}

EncodedPacket SqliteRead::Write(const std::vector<std::string>& params, const CallLimits* limits) {
  // The values are bound where they are, for the time of this run.
  for (std::size_t i = 0; i < params.size(); ++i)
    if (sqlite3_bind_text(st_, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                          SQLITE_STATIC) != SQLITE_OK)
      Fail();
  PacketTextWriter packet(layout_, head_);
  for (;;) {
    const int step = sqlite3_step(st_);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) Fail();
    for (std::size_t i = 0; i < layout_.size(); ++i) {
      StatementColumn& c = columns_[i];
      const int at = static_cast<int>(i);
      // A null leaves the previous row's value in the column, so only ind tells them apart.
      if (sqlite3_column_type(st_, at) == SQLITE_NULL) {
        c.ind = soci::i_null;
        continue;
      }
      c.ind = soci::i_ok;
      switch (layout_[i].Type) {
        case FieldType::String:
        case FieldType::DateTime:
          // Copied because SQLite's pointer lasts only until the next step or reset.
          c.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st_, at)),
                        static_cast<std::size_t>(sqlite3_column_bytes(st_, at)));
          break;
        case FieldType::Float: c.number = sqlite3_column_double(st_, at); break;
        case FieldType::Integer: c.integer = sqlite3_column_int64(st_, at); break;
      }
    }
    try {
      packet.Row(columns_);
      if (limits) CheckAnswerSize(*limits, packet.Rows(), packet.Bytes());
    } catch (...) {
      sqlite3_reset(st_);
      throw;
    }
  }
  sqlite3_reset(st_);
  return packet.Finish();
}

}  // namespace mac::appserver
