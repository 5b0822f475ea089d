/*
 * Keeps prepared SOCI statements by their SQL text and runs them again with new values. Statement
 * finds or builds a Prepared, Run copies the values into the buffers SOCI is bound to, and
 * FetchFirst reads the columns back from theirs. The statements and buffers are shared between
 * calls without a lock, so one thread at a time may use an object.
 */
#include "appserver/ChangeStatements.h"

#include <cstdint>
#include <deque>

#include "appserver/SqlTime.h"

namespace mac::appserver {

SqlValue SqlText(std::string text) { return {SqlValue::Kind::Text, std::move(text), 0.0, false}; }

SqlValue SqlNumber(double number) { return {SqlValue::Kind::Number, {}, number, false}; }

// A null keeps its column's kind, so a null Integer is still a Number and fits the statement
// prepared for a non-null one. Integers travel as double, exact up to 2^53.
SqlValue ToSqlValue(FieldType type, const Variant& v) {
  const bool number = type == FieldType::Float || type == FieldType::Integer;
  if (v.IsNull()) return {number ? SqlValue::Kind::Number : SqlValue::Kind::Text, {}, 0.0, true};
  switch (type) {
    case FieldType::String: return SqlText(v.AsString());
    case FieldType::DateTime: return SqlText(ToSqlTimestamp(v.AsDateTime()));
    case FieldType::Float:
    case FieldType::Integer: return SqlNumber(v.AsFloat());
  }
  return SqlText({});
}

namespace {

// Where SOCI reads a parameter from and writes a column to; a deque keeps their addresses.
struct Buffer {
  SqlValue::Kind kind = SqlValue::Kind::Text;
  std::string text;
  double number = 0.0;
  // Used by Integer columns only; a number parameter binds the double above.
  long long integer = 0;
  soci::indicator ind = soci::i_ok;
};

// The indicator is tested first, because the value buffer means nothing for a null column.
Variant ColumnValue(FieldType type, const Buffer& b) {
  if (b.ind == soci::i_null) return Variant();
  switch (type) {
    case FieldType::String: return Variant(b.text);
    case FieldType::DateTime: return Variant(FromSqlTimestamp(b.text));
    case FieldType::Float: return Variant(b.number);
    case FieldType::Integer: return Variant(static_cast<std::int64_t>(b.integer));
  }
  return Variant();
}

}  // namespace

struct ChangeStatements::Prepared {
  // SOCI takes columns and parameters in the order they are exchanged, so values must follow the
  // order of the placeholders in the SQL.
  Prepared(soci::session& s, const std::string& sql, const SqlValues& values,
           const std::vector<FieldType>& types)
      : columnTypes(types), st(s) {
    st.alloc();
    st.prepare(sql);
    for (FieldType t : columnTypes) {
      Buffer& b = columns.emplace_back();
      switch (t) {
        case FieldType::String:
        case FieldType::DateTime: st.exchange(soci::into(b.text, b.ind)); break;
        case FieldType::Float: st.exchange(soci::into(b.number, b.ind)); break;
        case FieldType::Integer: st.exchange(soci::into(b.integer, b.ind)); break;
      }
    }
    for (const SqlValue& v : values) {
      Buffer& b = params.emplace_back();
      b.kind = v.What;
      if (b.kind == SqlValue::Kind::Number) st.exchange(soci::use(b.number, b.ind));
      else st.exchange(soci::use(b.text, b.ind));
    }
    // Has to come after the last exchange, since it binds what was registered before it.
    st.define_and_bind();
  }

  // Compares kinds, not nulls: a statement prepared for Text, Number accepts a null Text but not
  // Number, Text.
  bool Fits(const SqlValues& values, const std::vector<FieldType>& types) const {
    if (values.size() != params.size() || types != columnTypes) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (values[i].What != params[i].kind) return false;
    return true;
  }

  // Values must have passed Fits, as they index params unchecked. Returns whether a first row was
  // fetched, which is already in the column buffers.
  bool Run(const SqlValues& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      Buffer& b = params[i];
      b.ind = values[i].Null ? soci::i_null : soci::i_ok;
      if (b.kind == SqlValue::Kind::Number) b.number = values[i].Number;
      else b.text = values[i].Text;
    }
    return st.execute(true);
  }

  std::vector<FieldType> columnTypes;
  std::deque<Buffer> columns, params;
  // Declared last so that it is destroyed first, while the buffers it points into still exist.
  soci::statement st;
};

ChangeStatements::ChangeStatements(soci::session& session) : session_(session) {}
ChangeStatements::~ChangeStatements() = default;

// The new statement is built before it replaces the old one, so a failed prepare leaves the old
// entry in place. The reference lasts until that entry is replaced or cleared.
ChangeStatements::Prepared& ChangeStatements::Statement(const std::string& sql,
                                                        const SqlValues& values,
                                                        const std::vector<FieldType>& columns) {
  auto it = prepared_.find(sql);
  if (it == prepared_.end() || !it->second->Fits(values, columns))
    it = prepared_
             .insert_or_assign(sql, std::make_unique<Prepared>(session_, sql, values, columns))
             .first;
  return *it->second;
}

long long ChangeStatements::Execute(const std::string& sql, const SqlValues& values) {
  // With no column types, SQL text also used by FetchFirst would be prepared anew at each switch
  // between the two.
  Prepared& p = Statement(sql, values, {});
  p.Run(values);
  return p.st.get_affected_rows();
}

bool ChangeStatements::FetchFirst(const std::string& sql, const SqlValues& values,
                                  const std::vector<FieldType>& columns, PacketRow& row) {
  Prepared& p = Statement(sql, values, columns);
  // On false, row keeps its earlier contents.
  if (!p.Run(values)) return false;
  row.clear();
  // Copied before the loop below, whose fetches reuse these buffers.
  for (std::size_t i = 0; i < columns.size(); ++i) row.push_back(ColumnValue(columns[i], p.columns[i]));
  // Run to its end: a statement stopped on a row keeps SQLite's transaction from committing.
  while (p.st.fetch()) {
  }
  return true;
}

void ChangeStatements::Clear() { prepared_.clear(); }

}  // namespace mac::appserver
