#include "appserver/DeltaResolver.h"

#include <algorithm>
#include <deque>
#include <set>

#include "appserver/SqlTime.h"

namespace mac::appserver {

namespace {

const Variant kNull;

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A bound parameter; kept in a deque so that SOCI's references stay valid while it runs.
struct SqlValue {
  std::string text;
  double number = 0.0;
  bool isNumber = false;
  soci::indicator ind = soci::i_ok;
};

SqlValue ToSqlValue(FieldType type, const Variant& v) {
  SqlValue out;
  if (v.IsNull()) {
    out.ind = soci::i_null;
    out.isNumber = type == FieldType::Float || type == FieldType::Integer;
    return out;
  }
  switch (type) {
    case FieldType::String: out.text = v.AsString(); break;
    case FieldType::DateTime: out.text = ToSqlTimestamp(v.AsDateTime()); break;
    case FieldType::Float:
    case FieldType::Integer:
      out.number = v.AsFloat();
      out.isNumber = true;
      break;
  }
  return out;
}

// Builds one statement: SQL text with a placeholder per value, and the values to bind.
class StatementBuilder {
public:
  explicit StatementBuilder(const char* nullSafeEquals) : nullSafe_(nullSafeEquals) {}
  StatementBuilder& Text(std::string_view s) {
    sql_ += s;
    return *this;
  }
  StatementBuilder& Param(SqlValue v) {
    sql_ += ":p" + std::to_string(values_.size());
    values_.push_back(std::move(v));
    return *this;
  }
  // "COL = :p" for keys, the null-safe comparison for other originals.
  StatementBuilder& Match(const std::string& column, bool key, SqlValue v) {
    sql_ += column;
    sql_ += key ? " = " : std::string(" ") + nullSafe_ + " ";
    return Param(std::move(v));
  }
  long long Execute(soci::session& session) {
    soci::statement st(session);
    st.alloc();
    st.prepare(sql_);
    for (SqlValue& v : values_) {
      if (v.isNumber) st.exchange(soci::use(v.number, v.ind));
      else st.exchange(soci::use(v.text, v.ind));
    }
    st.define_and_bind();
    st.execute(true);
    return st.get_affected_rows();
  }

private:
  const char* nullSafe_;
  std::string sql_;
  std::deque<SqlValue> values_;
};

const PacketField* LayoutField(const ApplyRules& rules, std::string_view name) {
  for (const PacketField& f : rules.Layout)
    if (f.Name == name) return &f;
  return nullptr;
}

void CheckFields(const ApplyRules& rules, const DeltaPacket& delta) {
  std::set<std::string> seen;
  for (const PacketField& f : delta.Fields) {
    const PacketField* known = LayoutField(rules, f.Name);
    if (!known)
      throw ApplyError("Campo desconhecido no pacote de alterações: \"" + f.Name + "\".");
    if (!seen.insert(f.Name).second)
      throw ApplyError("Campo " + f.Name + " repetido no pacote de alterações.");
    if (known->Type != f.Type)
      throw ApplyError(std::string("Campo ") + f.Name + " do pacote de alterações com tipo " +
                       FieldTypeName(f.Type) + "; esperado " + FieldTypeName(known->Type) + ".");
  }
  for (const std::string& key : rules.Keys)
    if (!seen.count(key))
      throw ApplyError("Campo-chave " + key + " ausente do pacote de alterações.");
}

void CheckWidth(const DeltaPacket& delta, const PacketRow& row, std::size_t change) {
  if (row.size() != delta.Fields.size())
    throw ApplyError("Alteração " + std::to_string(change) +
                     " do pacote de alterações não tem um valor por campo.");
}

// The fields an update changes must be editable, keys above all.
void CheckChangedFields(const ApplyRules& rules, const DeltaPacket& delta, const PacketRow& oldRow,
                        const PacketRow& newRow, const std::string& rowName) {
  for (std::size_t i = 0; i < delta.Fields.size(); ++i) {
    if (oldRow[i] == newRow[i]) continue;
    const std::string& name = delta.Fields[i].Name;
    if (Contains(rules.Keys, name))
      throw ApplyError(rowName + ": o campo-chave " + name + " não pode ser alterado.");
    if (!Contains(rules.Editable, name))
      throw ApplyError(rowName + ": o campo " + name + " não pode ser alterado.");
  }
}

// WHERE of an update or delete: the key, then the original of every other column carried.
void AppendOriginals(StatementBuilder& b, const ApplyRules& rules, const DeltaPacket& delta,
                     const PacketRow& oldRow) {
  b.Text(" WHERE ");
  bool first = true;
  auto match = [&](const std::string& column, bool key) {
    const int i = delta.FieldIndex(column);
    if (i < 0) return;
    if (!first) b.Text(" AND ");
    first = false;
    b.Match(column, key, ToSqlValue(delta.Fields[i].Type, oldRow[i]));
  };
  for (const std::string& key : rules.Keys) match(key, true);
  for (const std::string& column : rules.Columns)
    if (!Contains(rules.Keys, column)) match(column, false);
}

void Update(soci::session& sql, const char* nullSafe, const ApplyRules& rules,
            const DeltaPacket& delta, const DeltaChange& c) {
  StatementBuilder b(nullSafe);
  b.Text("UPDATE " + rules.Table + " SET ");
  bool first = true;
  for (const std::string& column : rules.Editable) {
    const int i = delta.FieldIndex(column);
    if (i < 0 || !Contains(rules.Columns, column)) continue;
    if (!first) b.Text(", ");
    first = false;
    b.Text(column + " = ").Param(ToSqlValue(delta.Fields[i].Type, c.New[i]));
  }
  if (first) return;  // nothing it may change is carried
  AppendOriginals(b, rules, delta, c.Old);
  if (b.Execute(sql) != 1) throw ApplyError(kConcurrencyMessage);
}

void Delete(soci::session& sql, const char* nullSafe, const ApplyRules& rules,
            const DeltaPacket& delta, const DeltaChange& c) {
  StatementBuilder b(nullSafe);
  b.Text("DELETE FROM " + rules.Table);
  AppendOriginals(b, rules, delta, c.Old);
  if (b.Execute(sql) != 1) throw ApplyError(kConcurrencyMessage);
}

void Insert(soci::session& sql, const char* nullSafe, const ApplyRules& rules,
            const DeltaPacket& delta, const DeltaChange& c) {
  StatementBuilder b(nullSafe);
  std::string columns;
  for (const std::string& column : rules.Columns) {
    if (delta.FieldIndex(column) < 0) continue;
    if (!columns.empty()) columns += ", ";
    columns += column;
  }
  b.Text("INSERT INTO " + rules.Table + " (" + columns + ") VALUES (");
  bool first = true;
  for (const std::string& column : rules.Columns) {
    const int i = delta.FieldIndex(column);
    if (i < 0) continue;
    if (!first) b.Text(", ");
    first = false;
    b.Param(ToSqlValue(delta.Fields[i].Type, c.New[i]));
  }
  b.Text(")");
  b.Execute(sql);
}

}  // namespace

const Variant& RowValues::operator[](std::string_view field) const {
  const int i = delta_.FieldIndex(field);
  return i < 0 ? kNull : row_[i];
}

void ApplyDelta(soci::session& sql, Backend backend, const ApplyRules& rules,
                const DeltaPacket& delta) {
  CheckFields(rules, delta);
  if (rules.SerializeWrites && backend == Backend::PostgreSQL)
    sql << "LOCK TABLE " + rules.Table + " IN SHARE ROW EXCLUSIVE MODE";
  const char* nullSafe = backend == Backend::SQLite ? "IS" : "IS NOT DISTINCT FROM";
  std::size_t number = 0;
  for (const DeltaChange& c : delta.Changes) {
    ++number;
    switch (c.Op) {
      case ChangeOp::Insert: {
        CheckWidth(delta, c.New, number);
        const RowValues row(delta, c.New);
        if (!rules.AllowInsert) throw ApplyError(rules.RowName(row) + ": " + rules.InsertRefused);
        rules.Check(sql, row, nullptr);
        Insert(sql, nullSafe, rules, delta, c);
        break;
      }
      case ChangeOp::Delete: {
        CheckWidth(delta, c.Old, number);
        const RowValues row(delta, c.Old);
        if (!rules.AllowDelete) throw ApplyError(rules.RowName(row) + ": " + rules.DeleteRefused);
        Delete(sql, nullSafe, rules, delta, c);
        break;
      }
      case ChangeOp::Update: {
        CheckWidth(delta, c.Old, number);
        CheckWidth(delta, c.New, number);
        const RowValues row(delta, c.New), old(delta, c.Old);
        CheckChangedFields(rules, delta, c.Old, c.New, rules.RowName(old));
        rules.Check(sql, row, &old);
        Update(sql, nullSafe, rules, delta, c);
        break;
      }
    }
  }
}

}  // namespace mac::appserver
