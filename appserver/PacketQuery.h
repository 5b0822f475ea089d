#pragma once
// Runs a SELECT whose columns are, in order, the fields of a packet layout, and returns the
// rows as a data packet, or writes them as the packet's JSON text straight from the
// statement's buffers (what a read answers). Parameters are always bound, never spliced into
// the text.
#include <soci/soci.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appserver/CallLimits.h"
#include "appserver/PacketTextWriter.h"
#include "appserver/SqliteRead.h"
#include "platform/data/Packet.h"

namespace mac::appserver {

// Dates travel as their SQL text (ToSqlTimestamp), so every parameter is a text.
using SqlParams = std::vector<std::string>;

// The read statements of one pooled session, prepared on first use and kept for the session's
// life, so that a call only binds and runs them. With limits, an answer past their rows or
// bytes raises AnswerTooLarge as soon as it passes them, before it takes the memory.
class StatementCache {
public:
  explicit StatementCache(soci::session& session, const CallLimits* limits = nullptr);
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  soci::session& Session() { return session_; }
  // The rows as a data packet; `query` must always come with the same layout. A text longer
  // than its field's size raises mac::Exception naming the field (CheckTextSize).
  DataPacket Query(const std::vector<PacketField>& layout, const std::string& query,
                   const SqlParams& params);
  // The same rows written as the packet's JSON text, with the same checks; on SQLite through
  // its own interface (SqliteRead.h).
  EncodedPacket Write(const std::vector<PacketField>& layout, const std::string& query,
                      const SqlParams& params);
  // Runs a statement without parameters or results (BEGIN, COMMIT), kept prepared likewise.
  void Execute(const std::string& statement);
  // Forgets every statement (the session was reopened).
  void Clear();

  struct Prepared;  // a statement with its bound buffers

private:
  soci::session& session_;
  Prepared& Find(const std::vector<PacketField>& layout, const std::string& query,
                 std::size_t paramCount);
  SqliteRead& FindNative(const std::vector<PacketField>& layout, const std::string& query,
                         std::size_t paramCount);
  const CallLimits* limits_;
  const bool sqlite_;
  std::map<std::string, std::unique_ptr<Prepared>, std::less<>> prepared_;
  std::map<std::string, std::unique_ptr<SqliteRead>, std::less<>> native_;
  std::map<std::string, std::unique_ptr<soci::statement>, std::less<>> plain_;
};

}  // namespace mac::appserver
