/*
 * Runs a SQL text on the local database and copies the rows into an inner client data set that
 * screens read. Open brings the parameter list in line with the text, binds the prepared
 * statement's parameters by name, pairs declared fields with result columns, steps the rows into a
 * packet and hands that packet over in one piece. The inner data set is touched only in that last
 * step, so an exception on the way leaves the query closed.
 */
#include "host/ADOIBQuery.h"

#include <memory>
#include <optional>

#include "host/DBGeral.h"
#include "host/Sqlite.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

// Indexes are SQLite's and start at 1. A value type without a case raises instead of being bound
// as something else.
void Bind(SqliteStatement& statement, int index, const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: statement.BindNull(index); break;
    case VarType::Bool: statement.BindInteger(index, v.AsBool() ? 1 : 0); break;
    case VarType::Integer: statement.BindInteger(index, v.AsInteger()); break;
    case VarType::Float: statement.BindFloat(index, v.AsFloat()); break;
    case VarType::String: statement.BindText(index, v.AsString()); break;
    case VarType::DateTime: {
      std::string s = IsoDateTime(v.AsDateTime());
      s[10] = ' ';  // the file keeps dates as 'YYYY-MM-DD HH:MM:SS'
      statement.BindText(index, s);
      break;
    }
    default:
      throw EDatabaseError("Parâmetro de tipo não suportado pela consulta local.");
  }
}

// The column's value in the type of the field that shows it.
Variant ColumnValue(const SqliteStatement& statement, int col, FieldType type) {
  // Null is settled before the type, so a NULL column stays null and does not turn into a zero or
  // an empty text.
  if (statement.IsNull(col)) return Variant();
  switch (type) {
    case FieldType::String: return statement.Text(col);
    case FieldType::Float: return statement.Float(col);
    case FieldType::Integer: return statement.Integer(col);
    case FieldType::DateTime: {
      std::string s = statement.Text(col);
      // "2024-03-05 08:30:00" becomes "2024-03-05T08:30:00" for the ISO parser; a date alone has
      // ten characters and passes unchanged.
      if (s.size() > 10 && s[10] == ' ') s[10] = 'T';
      return ParseIsoDateTime(s);
    }
  }
  return Variant();
}

// When two result columns share a name, the first one wins.
std::optional<int> ColumnIndex(const SqliteStatement& statement, std::string_view name) {
  for (int c = 0, n = statement.ColumnCount(); c < n; ++c)
    if (SameText(statement.ColumnName(c), name)) return c;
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

// Parses the text again only when it differs from the last one parsed. parsed_ tells "never
// parsed" from "parsed an empty text", which parsedText_ alone could not.
void TADOIBQuery::RefreshParams() {
  if (!paramCheck_) return;
  std::string text = Text();
  if (parsed_ && text == parsedText_) return;
  // The copy is taken before Clear, as the values already set are carried over from it by name.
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
  // An open query keeps its rows: a changed text or parameter takes effect only after Close and
  // another Open.
  if (Active()) return;
  RefreshParams();
  TLocalConnection& connection = EffectiveConnection();
  if (!connection.Database())
    throw EDatabaseError("Conexão " + connection.Name() + " sem banco de dados local.");
  SqliteConnection& db = connection.Database()->Connection();
  TLocalTransaction* transaction = connection.Transaction();

  SqliteStatement statement = db.Prepare(Text());
  // The loop follows the statement's own parameters, not params_, so one that is nameless or
  // missing from the list raises before any row is read.
  for (int i = 1, n = statement.ParameterCount(); i <= n; ++i) {
    const std::string name = statement.ParameterName(i);
    TParam* param = name.empty() ? nullptr : params_.FindParam(name);
    if (!param)
      throw EDatabaseError("Consulta " + Name() + ": parâmetro " + (name.empty() ? "?" : name) +
                           " desconhecido.");
    Bind(statement, i, param->Value());
  }

  // The declared fields, in their order, and the result column each one reads.
  DataPacket packet;
  // Runs parallel to packet.Fields: entry i gives the source of value i in every row.
  std::vector<std::pair<int, FieldType>> columns;
  for (TField* field : query_->Fields()) {
    const auto col = ColumnIndex(statement, field->FieldName());
    if (!col) continue;  // the load reports the missing field
    packet.Fields.push_back({field->FieldName(), field->DataType(), field->Size()});
    columns.emplace_back(*col, field->DataType());
  }

  // The read sees one state of the file: in the connection's transaction when one is active,
  // else in one of its own.
  std::optional<SqliteTransaction> own;
  if (transaction && !transaction->InTransaction()) own.emplace(db);
  // The limit is tested before Step, so with MaxRecords 2 no third row is fetched. Zero or a
  // negative number means no limit.
  while ((maxRecords_ <= 0 || static_cast<int>(packet.Rows.size()) < maxRecords_) && statement.Step()) {
    PacketRow row;
    row.reserve(columns.size());
    for (const auto& [col, type] : columns) row.push_back(ColumnValue(statement, col, type));
    packet.Rows.push_back(std::move(row));
  }
  // Ends the statement's read before the commit, so that no open cursor outlasts the transaction.
  statement.Reset();
  if (own) own->Commit();
  query_->SetData(packet);
}

void TADOIBQuery::Close() { query_->Close(); }
bool TADOIBQuery::Active() const { return query_->Active(); }
bool TADOIBQuery::IsEmpty() const { return query_->IsEmpty(); }
TDataSet* TADOIBQuery::Query() const { return query_; }

}  // namespace mac
