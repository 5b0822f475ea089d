#include "appserver/DeltaResolver.h"

#include <algorithm>
#include <set>

namespace mac::appserver {

namespace {

const Variant kNull;

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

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

// The statements of one delta, written once from the fields it carries: every change of the
// delta runs the same texts, which the session keeps prepared.
class DeltaStatements {
public:
  DeltaStatements(const ApplyRules& rules, const DeltaPacket& delta, Backend backend)
      : rules_(rules), delta_(delta) {
    const std::string nullSafe = backend == Backend::SQLite ? " IS " : " IS NOT DISTINCT FROM ";
    for (const std::string& column : rules.Columns) {
      const int i = delta.FieldIndex(column);
      if (i < 0) continue;
      if (Contains(rules.Keys, column)) keys_.push_back(i);
      else originals_.push_back(i);
      carried_.push_back(i);
      if (Contains(rules.Editable, column)) editable_.push_back(i);
    }
    std::string set;
    int n = 0;
    for (int i : editable_) set += (set.empty() ? "" : ", ") + Name(i) + " = " + Placeholder(n);
    if (!editable_.empty())
      update_ = "UPDATE " + rules.Table + " SET " + set + KeyWhere(n) + OriginalsWhere(n, nullSafe);
    n = 0;
    delete_ = "DELETE FROM " + rules.Table + KeyWhere(n) + OriginalsWhere(n, nullSafe);

    std::string columns, values;
    n = 0;
    for (int i : carried_) {
      columns += (columns.empty() ? "" : ", ") + Name(i);
      values += (values.empty() ? "" : ", ") + Placeholder(n);
    }
    insert_ = "INSERT INTO " + rules.Table + " (" + columns + ") VALUES (" + values + ")";

    std::string all;
    for (const std::string& column : rules.Columns) {
      all += (all.empty() ? "" : ", ") + column;
      storedTypes_.push_back(LayoutField(rules, column)->Type);
      storedFields_.push_back(*LayoutField(rules, column));
    }
    n = 0;
    stored_ = "SELECT " + all + " FROM " + rules.Table + KeyWhere(n) +
              (backend == Backend::PostgreSQL ? " FOR UPDATE" : "");
  }

  bool Updates() const { return !update_.empty(); }

  // Each change is written with its trail row: the stored columns before and after it.
  void Update(ChangeStatements& sql, AuditTrail& audit, const DeltaChange& c) {
    SqlValues v;
    for (int i : editable_) v.push_back(Value(i, c.New));
    AppendWhere(v, c.Old);
    if (sql.Execute(update_, v) != 1) throw ApplyError(kConcurrencyMessage);
    PacketRow after = storedRow_;
    for (int i : editable_) after[StoredPosition(i)] = c.New[i];
    audit.Record(rules_.Table, storedFields_, &storedRow_, &after);
  }

  void Delete(ChangeStatements& sql, AuditTrail& audit, const DeltaChange& c) {
    if (!Stored(sql, c.Old)) throw ApplyError(kConcurrencyMessage);
    SqlValues v;
    AppendWhere(v, c.Old);
    if (sql.Execute(delete_, v) != 1) throw ApplyError(kConcurrencyMessage);
    audit.Record(rules_.Table, storedFields_, &storedRow_, nullptr);
  }

  void Insert(ChangeStatements& sql, AuditTrail& audit, const DeltaChange& c) {
    SqlValues v;
    for (int i : carried_) v.push_back(Value(i, c.New));
    sql.Execute(insert_, v);
    PacketRow after;
    for (const PacketField& f : storedFields_) {
      const int i = delta_.FieldIndex(f.Name);
      after.push_back(i < 0 ? Variant() : c.New[i]);
    }
    audit.Record(rules_.Table, storedFields_, nullptr, &after);
  }

  // The row an insert stores, by the fields of the layout: what the delta carries, nulls else.
  RowValues Inserted(const PacketRow& row) const {
    PacketRow out;
    for (const PacketField& f : rules_.Layout) {
      const int i = delta_.FieldIndex(f.Name);
      out.push_back(i < 0 ? Variant() : row[i]);
    }
    return RowValues(rules_.Layout, std::move(out));
  }

  // The row an update stores: the stored row, locked against other writers on PostgreSQL,
  // with the delta's values over it. False when no row has the key.
  bool Updated(ChangeStatements& sql, const DeltaChange& c, PacketRow& merged) {
    if (!Stored(sql, c.Old)) return false;
    const PacketRow& stored = storedRow_;
    merged.clear();
    for (const PacketField& f : rules_.Layout) {
      const int i = delta_.FieldIndex(f.Name);
      if (i >= 0) {
        merged.push_back(c.New[i]);
        continue;
      }
      const auto column = std::find(rules_.Columns.begin(), rules_.Columns.end(), f.Name);
      merged.push_back(column == rules_.Columns.end() ? Variant()
                                                      : stored[column - rules_.Columns.begin()]);
    }
    return true;
  }

private:
  // The stored row of the key (its columns in the order of the rules), locked against other
  // writers on PostgreSQL, into storedRow_. False when no row has the key.
  bool Stored(ChangeStatements& sql, const PacketRow& old) {
    SqlValues v;
    for (int i : keys_) v.push_back(Value(i, old));
    return sql.FetchFirst(stored_, v, storedTypes_, storedRow_);
  }
  std::size_t StoredPosition(int deltaField) const {
    return static_cast<std::size_t>(
        std::find(rules_.Columns.begin(), rules_.Columns.end(), Name(deltaField)) -
        rules_.Columns.begin());
  }
  const std::string& Name(int i) const { return delta_.Fields[i].Name; }
  static std::string Placeholder(int& n) { return ":p" + std::to_string(n++); }
  std::string KeyWhere(int& n) const {
    std::string out;
    for (int i : keys_) out += (out.empty() ? " WHERE " : " AND ") + Name(i) + " = " + Placeholder(n);
    return out;
  }
  std::string OriginalsWhere(int& n, const std::string& nullSafe) const {
    std::string out;
    for (int i : originals_) out += " AND " + Name(i) + nullSafe + Placeholder(n);
    return out;
  }
  SqlValue Value(int i, const PacketRow& row) const {
    return ToSqlValue(delta_.Fields[i].Type, row[i]);
  }
  void AppendWhere(SqlValues& v, const PacketRow& old) const {
    for (int i : keys_) v.push_back(Value(i, old));
    for (int i : originals_) v.push_back(Value(i, old));
  }

  const ApplyRules& rules_;
  const DeltaPacket& delta_;
  std::vector<int> keys_, originals_, carried_, editable_;  // delta field indexes
  std::vector<FieldType> storedTypes_;
  std::vector<PacketField> storedFields_;
  PacketRow storedRow_;  // the last row Stored read
  std::string update_, delete_, insert_, stored_;
};

}  // namespace

const Variant& RowValues::operator[](std::string_view field) const {
  for (std::size_t i = 0; i < fields_->size(); ++i)
    if ((*fields_)[i].Name == field) return values_[i];
  return kNull;
}

void ApplyDelta(ChangeStatements& sql, Backend backend, const ApplyRules& rules,
                const DeltaPacket& delta, const CallLimits& limits, Deadline deadline,
                AuditTrail& audit) {
  if (delta.Changes.size() > limits.MaxDeltaChanges)
    throw ApplyError("O pacote de alterações tem " + std::to_string(delta.Changes.size()) +
                     " alterações; o limite do servidor é " +
                     std::to_string(limits.MaxDeltaChanges) + " por gravação.");
  CheckFields(rules, delta);
  if (rules.SerializeWrites && backend == Backend::PostgreSQL) {
    // One apply of the table at a time, by a lock of the transaction named for the table: every
    // apply of such a table takes it here. Not a lock on the table itself, which autovacuum
    // cannot take beside it: under a steady run of saves the table was never vacuumed, and its
    // dead rows grew without end.
    PacketRow turn;
    sql.FetchFirst("SELECT 1 FROM pg_advisory_xact_lock(hashtext(:tabela))", {SqlText(rules.Table)},
                   {FieldType::Integer}, turn);
  }
  DeltaStatements statements(rules, delta, backend);
  std::size_t number = 0;
  PacketRow merged;
  for (const DeltaChange& c : delta.Changes) {
    ++number;
    CheckDeadline(deadline, kWriteDeadlineMessage);
    switch (c.Op) {
      case ChangeOp::Insert: {
        CheckWidth(delta, c.New, number);
        const RowValues row = statements.Inserted(c.New);
        if (!rules.AllowInsert) throw ApplyError(rules.RowName(row) + ": " + rules.InsertRefused);
        rules.Check(sql, row, nullptr);
        statements.Insert(sql, audit, c);
        break;
      }
      case ChangeOp::Delete: {
        CheckWidth(delta, c.Old, number);
        const RowValues row(delta.Fields, c.Old);
        if (!rules.AllowDelete) throw ApplyError(rules.RowName(row) + ": " + rules.DeleteRefused);
        statements.Delete(sql, audit, c);
        break;
      }
      case ChangeOp::Update: {
        CheckWidth(delta, c.Old, number);
        CheckWidth(delta, c.New, number);
        const RowValues old(delta.Fields, c.Old);
        CheckChangedFields(rules, delta, c.Old, c.New, rules.RowName(old));
        if (!statements.Updates()) break;  // nothing it may change is carried
        if (!statements.Updated(sql, c, merged)) throw ApplyError(kConcurrencyMessage);
        rules.Check(sql, RowValues(rules.Layout, merged), &old);
        statements.Update(sql, audit, c);
        break;
      }
    }
  }
}

}  // namespace mac::appserver
