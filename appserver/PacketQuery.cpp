/*
 * Runs SELECTs through statements prepared once per session and found again by their SQL text.
 * Query goes through Find to a SOCI statement and gathers the rows as values. Write uses the
 * SQLite reader on SQLite and the same kind of SOCI statement elsewhere, passing each row to a
 * PacketTextWriter. A run overwrites the bound parameters and column buffers of its statement, so
 * a row must be consumed before the next fetch. Execute keeps a separate map for statements with
 * nothing bound.
 */
#include "appserver/PacketQuery.h"

#include <cstdint>

#include "appserver/SessionCare.h"
#include "appserver/SqlTime.h"
#include "platform/core/Exceptions.h"

namespace mac::appserver {

namespace {

// The indicator is tested first, because the buffer of a null column need not hold anything of
// this row.
Variant ColumnValue(const PacketField& field, const StatementColumn& c) {
  if (c.ind == soci::i_null) return Variant();
  switch (field.Type) {
    case FieldType::String: CheckTextSize(field, c.text); return Variant(c.text);
    case FieldType::DateTime: return Variant(FromSqlTimestamp(c.text));
    case FieldType::Float: return Variant(c.number);
    case FieldType::Integer: return Variant(static_cast<std::int64_t>(c.integer));
  }
  return Variant();
}

}  // namespace

// A statement with its output columns and its parameters bound once; a run assigns the
// parameters in place and executes it again.
struct StatementCache::Prepared {
  // SOCI keeps references to the buffers bound here, so columns and params get their full size up
  // front and must not be resized later: a reallocation would leave the statement using freed
  // memory. Outputs are bound in layout order, since columns are matched by position.
  Prepared(soci::session& s, const std::vector<PacketField>& fields, const std::string& query,
           std::size_t paramCount)
      : layout(fields), head(PacketHead(fields)), columns(fields.size()), params(paramCount), st(s) {
    st.alloc();
    st.prepare(query);
    for (std::size_t i = 0; i < layout.size(); ++i) {
      StatementColumn& c = columns[i];
      switch (layout[i].Type) {
        case FieldType::String:
        case FieldType::DateTime: st.exchange(soci::into(c.text, c.ind)); break;
        case FieldType::Float: st.exchange(soci::into(c.number, c.ind)); break;
        case FieldType::Integer: st.exchange(soci::into(c.integer, c.ind)); break;
      }
    }
    for (std::string& p : params) st.exchange(soci::use(p));
    st.define_and_bind();
  }

  DataPacket Run(const SqlParams& values, const CallLimits* limits) {
    // Assigns into the bound strings; values needs at least as many entries as params, which Find
    // ensures.
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = values[i];
    DataPacket packet;
    packet.Fields = layout;
    std::size_t bytes = 0;
    // execute(true) already fetches the first row, so the body runs before the first fetch.
    // Without rows the packet still carries its fields.
    if (st.execute(true)) {
      do {
        // Counts the current row before building it, so an answer over the limit stops before that
        // row's values are allocated.
        if (limits) CheckAnswerSize(*limits, packet.Rows.size() + 1, bytes += RowBytes());
        PacketRow row;
        row.reserve(layout.size());
        for (std::size_t i = 0; i < layout.size(); ++i) row.push_back(ColumnValue(layout[i], columns[i]));
        packet.Rows.push_back(std::move(row));
      } while (st.fetch());
    }
    return packet;
  }

  EncodedPacket Write(const SqlParams& values, const CallLimits* limits) {
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = values[i];
    PacketTextWriter packet(layout, head);
    if (st.execute(true)) {
      do {
        packet.Row(columns);
        // Measured after the row is written, since the text's real length is known only then.
        if (limits) CheckAnswerSize(*limits, packet.Rows(), packet.Bytes());
      } while (st.fetch());
    }
    return packet.Finish();
  }

  // What the current row adds to a packet of values: its texts, and eight bytes a number.
  std::size_t RowBytes() const {
    // A row holding "0001", a number and a null counts 12 + 8 + 1 = 21 bytes.
    std::size_t n = 0;
    for (const StatementColumn& c : columns) n += c.ind == soci::i_null ? 1 : c.text.size() + 8;
    return n;
  }

  std::vector<PacketField> layout;
  std::string head;  // PacketHead of the layout
  std::vector<StatementColumn> columns;
  std::vector<std::string> params;
  // Declared last, so it is destroyed first, while the buffers it refers to still exist.
  soci::statement st;
};

StatementCache::StatementCache(soci::session& session, const CallLimits* limits)
    : session_(session), limits_(limits), sqlite_(session.get_backend_name() == "sqlite3") {}
StatementCache::~StatementCache() = default;

StatementCache::Prepared& StatementCache::Find(const std::vector<PacketField>& layout,
                                               const std::string& query, std::size_t paramCount) {
  auto it = prepared_.find(query);
  // The key is the text alone, so a hit keeps the layout of the first call. A different parameter
  // count forces a new statement, because a run copies exactly as many values as were bound.
  if (it == prepared_.end() || it->second->params.size() != paramCount)
    it = prepared_.insert_or_assign(query, std::make_unique<Prepared>(session_, layout, query, paramCount))
             .first;
  return *it->second;
}

DataPacket StatementCache::Query(const std::vector<PacketField>& layout, const std::string& query,
                                 const SqlParams& params) {
  return Find(layout, query, params.size()).Run(params, limits_);
}

SqliteRead& StatementCache::FindNative(const std::vector<PacketField>& layout, const std::string& query,
                                       std::size_t paramCount) {
  auto it = native_.find(query);
  if (it == native_.end()) {
    it = native_.emplace(query, std::make_unique<SqliteRead>(SqliteHandle(session_), layout, query)).first;
  }
  // The count comes from the prepared SQL, so preparing again could not cure a mismatch; it is
  // raised before anything runs.
  if (static_cast<std::size_t>(it->second->ParamCount()) != paramCount)
    throw soci::soci_error("a read was given " + std::to_string(paramCount) + " parameters for " +
                           std::to_string(it->second->ParamCount()));
  return *it->second;
}

EncodedPacket StatementCache::Write(const std::vector<PacketField>& layout, const std::string& query,
                                    const SqlParams& params) {
  if (sqlite_) return FindNative(layout, query, params.size()).Write(params, limits_);
  return Find(layout, query, params.size()).Write(params, limits_);
}

void StatementCache::Execute(const std::string& statement) {
  auto it = plain_.find(statement);
  if (it == plain_.end()) {
    // Stored only after preparing succeeds, so a failed statement leaves no entry behind.
    auto st = std::make_unique<soci::statement>(session_);
    st->alloc();
    st->prepare(statement);
    st->define_and_bind();
    it = plain_.emplace(statement, std::move(st)).first;
  }
  it->second->execute(true);
}

// Prepared statements belong to the connection they were made on and cannot run on a reopened one.
void StatementCache::Clear() {
  prepared_.clear();
  native_.clear();
  plain_.clear();
}

}  // namespace mac::appserver
