#include "appserver/PacketQuery.h"

#include <cstdint>

#include "appserver/SqlTime.h"
#include "platform/core/Exceptions.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Utf8.h"

namespace mac::appserver {

namespace {

// One output column: where SOCI writes it, by the field's type.
struct ColumnBuffer {
  std::string text;
  double number = 0.0;
  long long integer = 0;
  soci::indicator ind = soci::i_null;
};

// A text that would not fit its field: the client's data set refuses the whole packet.
void CheckSize(const PacketField& field, const std::string& text) {
  // Bytes bound characters from above, so only long texts need counting.
  if (field.Size > 0 && text.size() > static_cast<std::size_t>(field.Size) &&
      Utf8Length(text) > static_cast<std::size_t>(field.Size))
    throw Exception("O valor de " + field.Name + " excede " + std::to_string(field.Size) +
                    " caracteres: \"" + text + "\"");
}

Variant ColumnValue(const PacketField& field, const ColumnBuffer& c) {
  if (c.ind == soci::i_null) return Variant();
  switch (field.Type) {
    case FieldType::String: CheckSize(field, c.text); return Variant(c.text);
    case FieldType::DateTime: return Variant(FromSqlTimestamp(c.text));
    case FieldType::Float: return Variant(c.number);
    case FieldType::Integer: return Variant(static_cast<std::int64_t>(c.integer));
  }
  return Variant();
}

// Writes the cells of one row as the packet's JSON. Dates repeat down an answer (one flight
// date for a whole list), so the last date's text is kept with its packet form.
class RowWriter {
public:
  explicit RowWriter(JsonWriter& w) : w_(w) {}

  void Row(const std::vector<PacketField>& layout, const std::vector<ColumnBuffer>& columns,
           std::size_t number) {
    w_.BeginArray();
    for (std::size_t i = 0; i < layout.size(); ++i) {
      const PacketField& field = layout[i];
      const ColumnBuffer& c = columns[i];
      if (c.ind == soci::i_null) {
        w_.Null();
        continue;
      }
      if (field.Type == FieldType::String) CheckSize(field, c.text);
      if (field.Type == FieldType::DateTime && c.text != lastSqlDate_) {
        lastIsoDate_ = IsoDateTime(FromSqlTimestamp(c.text));
        lastSqlDate_ = c.text;
      }
      try {
        Cell(field, c);
      } catch (const EConvertError& e) {
        throw EConvertError("Cannot encode row " + std::to_string(number) + ", field " +
                            field.Name + ": " + e.Message());
      }
    }
    w_.EndArray();
  }

private:
  void Cell(const PacketField& field, const ColumnBuffer& c) {
    switch (field.Type) {
      case FieldType::String: w_.String(c.text); return;
      case FieldType::DateTime: w_.String(lastIsoDate_); return;
      case FieldType::Float: w_.Number(c.number); return;
      case FieldType::Integer: w_.Integer(static_cast<std::int64_t>(c.integer)); return;
    }
  }

  JsonWriter& w_;
  std::string lastSqlDate_;  // empty matches no date: SQL never gives one as ""
  std::string lastIsoDate_;
};

}  // namespace

// A statement with its output columns and its parameters bound once; a run assigns the
// parameters in place and executes it again.
struct StatementCache::Prepared {
  Prepared(soci::session& s, const std::vector<PacketField>& fields, const std::string& query,
           std::size_t paramCount)
      : layout(fields), columns(fields.size()), params(paramCount), st(s) {
    st.alloc();
    st.prepare(query);
    for (std::size_t i = 0; i < layout.size(); ++i) {
      ColumnBuffer& c = columns[i];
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
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = values[i];
    DataPacket packet;
    packet.Fields = layout;
    std::size_t bytes = 0;
    if (st.execute(true)) {
      do {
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
    JsonWriter w;
    w.BeginObject();
    WritePacketFields(w, layout);
    w.Key("rows").BeginArray();
    EncodedPacket packet;
    if (st.execute(true)) {
      RowWriter rows(w);
      do {
        rows.Row(layout, columns, ++packet.Rows);
        if (limits) CheckAnswerSize(*limits, packet.Rows, w.str().size());
      } while (st.fetch());
    }
    w.EndArray().EndObject();
    packet.Json = w.Take();
    return packet;
  }

  // What the current row adds to a packet of values: its texts, and eight bytes a number.
  std::size_t RowBytes() const {
    std::size_t n = 0;
    for (const ColumnBuffer& c : columns) n += c.ind == soci::i_null ? 1 : c.text.size() + 8;
    return n;
  }

  std::vector<PacketField> layout;
  std::vector<ColumnBuffer> columns;
  std::vector<std::string> params;
  soci::statement st;
};

DataPacket QueryPacket(soci::session& sql, const std::vector<PacketField>& layout,
                       const std::string& query, const SqlParams& params) {
  StatementCache::Prepared once(sql, layout, query, params.size());
  return once.Run(params, nullptr);
}

StatementCache::StatementCache(soci::session& session, const CallLimits* limits)
    : session_(session), limits_(limits) {}
StatementCache::~StatementCache() = default;

StatementCache::Prepared& StatementCache::Find(const std::vector<PacketField>& layout,
                                               const std::string& query, std::size_t paramCount) {
  auto it = prepared_.find(query);
  if (it == prepared_.end() || it->second->params.size() != paramCount)
    it = prepared_.insert_or_assign(query, std::make_unique<Prepared>(session_, layout, query, paramCount))
             .first;
  return *it->second;
}

DataPacket StatementCache::Query(const std::vector<PacketField>& layout, const std::string& query,
                                 const SqlParams& params) {
  return Find(layout, query, params.size()).Run(params, limits_);
}

EncodedPacket StatementCache::Write(const std::vector<PacketField>& layout, const std::string& query,
                                    const SqlParams& params) {
  return Find(layout, query, params.size()).Write(params, limits_);
}

void StatementCache::Execute(const std::string& statement) {
  auto it = plain_.find(statement);
  if (it == plain_.end()) {
    auto st = std::make_unique<soci::statement>(session_);
    st->alloc();
    st->prepare(statement);
    st->define_and_bind();
    it = plain_.emplace(statement, std::move(st)).first;
  }
  it->second->execute(true);
}

void StatementCache::Clear() {
  prepared_.clear();
  plain_.clear();
}

}  // namespace mac::appserver
