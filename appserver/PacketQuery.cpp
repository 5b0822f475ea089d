#include "appserver/PacketQuery.h"

#include <cstdint>

#include "appserver/SqlTime.h"
#include "platform/core/Exceptions.h"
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

Variant ColumnValue(const PacketField& field, const ColumnBuffer& c) {
  if (c.ind == soci::i_null) return Variant();
  switch (field.Type) {
    case FieldType::String:
      if (field.Size > 0 && Utf8Length(c.text) > static_cast<std::size_t>(field.Size))
        throw Exception("O valor de " + field.Name + " excede " + std::to_string(field.Size) +
                        " caracteres: \"" + c.text + "\"");
      return Variant(c.text);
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

  DataPacket Run(const SqlParams& values) {
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = values[i];
    DataPacket packet;
    packet.Fields = layout;
    if (st.execute(true)) {
      do {
        PacketRow row;
        row.reserve(layout.size());
        for (std::size_t i = 0; i < layout.size(); ++i) row.push_back(ColumnValue(layout[i], columns[i]));
        packet.Rows.push_back(std::move(row));
      } while (st.fetch());
    }
    return packet;
  }

  std::vector<PacketField> layout;
  std::vector<ColumnBuffer> columns;
  std::vector<std::string> params;
  soci::statement st;
};

DataPacket QueryPacket(soci::session& sql, const std::vector<PacketField>& layout,
                       const std::string& query, const SqlParams& params) {
  StatementCache::Prepared once(sql, layout, query, params.size());
  return once.Run(params);
}

StatementCache::StatementCache(soci::session& session) : session_(session) {}
StatementCache::~StatementCache() = default;

DataPacket StatementCache::Query(const std::vector<PacketField>& layout, const std::string& query,
                                 const SqlParams& params) {
  auto it = prepared_.find(query);
  if (it == prepared_.end() || it->second->params.size() != params.size())
    it = prepared_.insert_or_assign(query, std::make_unique<Prepared>(session_, layout, query, params.size()))
             .first;
  return it->second->Run(params);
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
