/*
 * Writes audit rows through the caller's ChangeStatements. The constructor fixes the caller,
 * method and time; each Record call then adds the table, the key columns found by name among the
 * row's fields, and the row before and after as JSON. The insert text is built once from the same
 * column list, so its order and that of the values in Record must stay equal.
 */
#include "appserver/AuditTrail.h"

#include "appserver/SqlTime.h"
#include "platform/data/JsonWriter.h"

namespace mac::appserver {

namespace {

// The key columns the trail keeps beside the row, in its column order.
struct KeyColumn {
  const char* name;
  FieldType type;
};
const KeyColumn kKeyColumns[] = {
    {"CDFILIAL", FieldType::String},  {"CDCIA", FieldType::String},
    {"NRVOO", FieldType::String},     {"DTVOO", FieldType::DateTime},
    {"CDTRECHO", FieldType::String},  {"CDCLASSE", FieldType::String},
    {"CDSERVICO", FieldType::String}, {"CDSUBGRUPO", FieldType::String},
    {"QTPAXINI", FieldType::Float},
};

// Numbers the placeholders as it adds columns: six for the call and table, nine keys and two JSON
// texts give :p0 to :p16. The static is built on first use and shared by all trails.
const std::string& InsertStatement() {
  static const std::string text = [] {
    std::string columns, values;
    int n = 0;
    auto add = [&](const std::string& column) {
      columns += (columns.empty() ? "" : ", ") + column;
      values += (values.empty() ? ":p" : ", :p") + std::to_string(n++);
    };
    for (const char* c : {"DTAUDITORIA", "NMPLANEJADOR", "NMHOST", "NMINSTANCIA", "NMMETODO",
                          "NMTABELA"})
      add(c);
    for (const KeyColumn& k : kKeyColumns) add(k.name);
    add("DSANTES");
    add("DSDEPOIS");
    return "INSERT INTO AUDITORIA (" + columns + ") VALUES (" + values + ")";
  }();
  return text;
}

SqlValue NullText() { return {SqlValue::Kind::Text, {}, 0.0, true}; }

}  // namespace

// Keeps a reference to the statements, which must outlive the trail.
AuditTrail::AuditTrail(ChangeStatements& sql, CallIdentity who, std::string method)
    : sql_(sql), who_(std::move(who)), method_(std::move(method)), time_(UtcNowSqlTimestamp()) {}

// Stops at the shorter of fields and row. Null is tested before the type, so a null of any type is
// written as JSON null.
std::string AuditTrail::RowJson(const std::vector<PacketField>& fields, const PacketRow& row) {
  JsonWriter w;
  w.BeginObject();
  for (std::size_t i = 0; i < fields.size() && i < row.size(); ++i) {
    w.Key(fields[i].Name);
    const Variant& v = row[i];
    if (v.IsNull()) w.Null();
    else if (fields[i].Type == FieldType::DateTime) w.String(IsoDateTime(v.AsDateTime()));
    else if (fields[i].Type == FieldType::String) w.String(v.AsString());
    else w.Number(v.AsFloat());
  }
  w.EndObject();
  return w.Take();
}

void AuditTrail::Record(const std::string& table, const std::vector<PacketField>& fields,
                        const PacketRow* before, const PacketRow* after) {
  if (before && after && *before == *after) return;
  // At least one of the two rows must be given. An update is filed under its new key, a delete
  // under the key the row had.
  const PacketRow& keyed = after ? *after : *before;
  SqlValues v{SqlText(time_),       SqlText(who_.Planner), SqlText(who_.Host),
              SqlText(who_.Instance), SqlText(method_),    SqlText(table)};
  for (const KeyColumn& k : kKeyColumns) {
    std::size_t i = 0;
    while (i < fields.size() && fields[i].Name != k.name) ++i;
    // A table without one of the key columns stores null there, still of the column's type.
    v.push_back(i < fields.size() ? ToSqlValue(k.type, keyed[i])
                                  : ToSqlValue(k.type, Variant()));
  }
  v.push_back(before ? SqlText(RowJson(fields, *before)) : NullText());
  v.push_back(after ? SqlText(RowJson(fields, *after)) : NullText());
  sql_.Execute(InsertStatement(), v);
}

}  // namespace mac::appserver
