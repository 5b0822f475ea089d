#include "host/ADOIBQuery.h"

#include <sqlite3.h>

#include <memory>
#include <optional>

#include "host/DBGeral.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw EDatabaseError(what + ": " + sqlite3_errmsg(db));
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const Variant& v) {
  int rc = SQLITE_OK;
  switch (v.Type()) {
    case VarType::Null: rc = sqlite3_bind_null(stmt, index); break;
    case VarType::Bool: rc = sqlite3_bind_int(stmt, index, v.AsBool() ? 1 : 0); break;
    case VarType::Integer: rc = sqlite3_bind_int64(stmt, index, v.AsInteger()); break;
    case VarType::Float: rc = sqlite3_bind_double(stmt, index, v.AsFloat()); break;
    case VarType::String: {
      const std::string& s = v.AsString();
      rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case VarType::DateTime: {
      std::string s = IsoDateTime(v.AsDateTime());
      s[10] = ' ';  // the file keeps dates as 'YYYY-MM-DD HH:MM:SS'
      rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default:
      throw EDatabaseError("Parâmetro de tipo não suportado pela consulta local.");
  }
  if (rc != SQLITE_OK) Fail(db, "Parâmetro da consulta local");
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

// The column's value in the type of the field that shows it.
Variant ColumnValue(sqlite3_stmt* stmt, int col, FieldType type) {
  if (sqlite3_column_type(stmt, col) == SQLITE_NULL) return Variant();
  switch (type) {
    case FieldType::String: return ColumnText(stmt, col);
    case FieldType::Float: return sqlite3_column_double(stmt, col);
    case FieldType::Integer: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, col));
    case FieldType::DateTime: {
      std::string s = ColumnText(stmt, col);
      if (s.size() > 10 && s[10] == ' ') s[10] = 'T';
      return ParseIsoDateTime(s);
    }
  }
  return Variant();
}

std::optional<int> ColumnIndex(sqlite3_stmt* stmt, std::string_view name) {
  for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c)
    if (SameText(sqlite3_column_name(stmt, c), name)) return c;
  return std::nullopt;
}

}  // namespace

TADOIBQuery::TADOIBQuery(TComponent* owner)
    : TComponent(owner), query_(new TClientDataSet(this)) {
  query_->SetName("Query");
  query_->SetLogChanges(false);
}

std::string TADOIBQuery::Text() const {
  std::string text;
  for (const std::string& line : sql_) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

void TADOIBQuery::RefreshParams() {
  if (!paramCheck_) return;
  std::string text = Text();
  if (parsed_ && text == parsedText_) return;
  TParams previous = params_;
  params_.Clear();
  params_.ParseSQL(text);
  for (int i = 0; i < params_.Count(); ++i)
    if (TParam* old = previous.FindParam(params_[i].Name())) params_[i].SetValue(old->Value());
  parsedText_ = std::move(text);
  parsed_ = true;
}

TParams& TADOIBQuery::Params() {
  RefreshParams();
  return params_;
}

TParam& TADOIBQuery::ParamByName(std::string_view name) { return Params().ParamByName(name); }

TLocalConnection& TADOIBQuery::EffectiveConnection() const {
  if (connection_) return *connection_;
  if (dtmDBGeral) return *dtmDBGeral->adcGeral;
  throw EDatabaseError("Consulta " + Name() + " sem conexão com o banco de dados local.");
}

void TADOIBQuery::Open() {
  if (Active()) return;
  RefreshParams();
  TLocalConnection& connection = EffectiveConnection();
  if (!connection.Database())
    throw EDatabaseError("Conexão " + connection.Name() + " sem banco de dados local.");
  sqlite3* db = connection.Database()->Handle();
  TLocalTransaction* transaction = connection.Transaction();
  const bool ownTransaction = transaction && !transaction->InTransaction();

  const std::string text = Text();
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &raw, nullptr) != SQLITE_OK)
    Fail(db, "Consulta " + Name());
  Statement stmt(raw);
  for (int i = 1, n = sqlite3_bind_parameter_count(raw); i <= n; ++i) {
    const char* name = sqlite3_bind_parameter_name(raw, i);
    TParam* param = name ? params_.FindParam(name + 1) : nullptr;
    if (!param)
      throw EDatabaseError("Consulta " + Name() + ": parâmetro " + (name ? name + 1 : "?") +
                           " desconhecido.");
    Bind(db, raw, i, param->Value());
  }

  // The declared fields, in their order, and the result column each one reads.
  DataPacket packet;
  std::vector<std::pair<int, FieldType>> columns;
  for (TField* field : query_->Fields()) {
    const auto col = ColumnIndex(raw, field->FieldName());
    if (!col) continue;  // the load reports the missing field
    packet.Fields.push_back({field->FieldName(), field->DataType(), field->Size()});
    columns.emplace_back(*col, field->DataType());
  }

  if (ownTransaction) transaction->StartTransaction();
  try {
    for (;;) {
      if (maxRecords_ > 0 && static_cast<int>(packet.Rows.size()) >= maxRecords_) break;
      const int rc = sqlite3_step(raw);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail(db, "Consulta " + Name());
      PacketRow row;
      row.reserve(columns.size());
      for (const auto& [col, type] : columns) row.push_back(ColumnValue(raw, col, type));
      packet.Rows.push_back(std::move(row));
    }
    stmt.reset();
    if (ownTransaction) transaction->Commit();
  } catch (...) {
    stmt.reset();
    if (ownTransaction) transaction->Rollback();
    throw;
  }
  query_->SetData(packet);
}

void TADOIBQuery::Close() { query_->Close(); }
bool TADOIBQuery::Active() const { return query_->Active(); }
bool TADOIBQuery::IsEmpty() const { return query_->IsEmpty(); }
TDataSet* TADOIBQuery::Query() const { return query_; }

}  // namespace mac
