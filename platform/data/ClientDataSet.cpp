/*
 * Loads data packets into the data set and logs the row changes made afterwards. Both loading
 * routes plan which packet column feeds which field, check the rows against that plan and hand a
 * shared table to Load, which closes, swaps the rows in and opens again. From then on the base
 * class calls RowInserted, RowModified and RowDeleted, which keep two records: a map with the net
 * change per row id, read by Delta, ChangeCount and UpdateStatus, and a journal of single steps,
 * which CancelUpdates undoes backwards. Map and journal are cleared together.
 */
#include "platform/data/ClientDataSet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

// A row with a pending change: its status, its values at the last merge (updates and
// deletions) and its values now (updates and inserts).
struct PendingChange {
  TUpdateStatus Status = TUpdateStatus::Unmodified;
  // Set at the first change and left alone by later edits, so a value going 1, 2, 3 still has 1
  // here.
  PacketRow Original;
  PacketRow Current;
  std::uint64_t Order = 0;  // when the row first changed, so that Delta keeps that order
};

// One logged step, undone newest first by CancelUpdates. Right after a later step has been
// undone, the rows stand as they did just after this one, so `Index` is where the row is.
struct UndoStep {
  enum Kind { Insert, Modify, Delete } What;
  int Index;
  std::uint64_t Id;
  PacketRow Values;  // before a modification; the removed row of a deletion
};

// How one persistent field is filled from a packet.
struct Column {
  int Source;             // column in the packet
  FieldType Target;       // type the field holds
  int Size;               // characters, for text fields (0: no limit)
  // Points into the packet or the field, so a plan must not outlive either.
  const std::string* Name;
};

// An integer column may fill a floating-point field, but a floating-point column cannot fill an
// integer field, even when its values happen to be whole.
bool Compatible(FieldType field, FieldType packet) {
  return field == packet || (field == FieldType::Float && packet == FieldType::Integer);
}

}  // namespace

struct TClientDataSet::Impl {
  // Keyed by row id, since an index shifts whenever a row above is inserted or removed.
  std::unordered_map<std::uint64_t, PendingChange> changes;
  std::vector<UndoStep> journal;
  // Not reset when the log is cleared; Delta needs just the relative order.
  std::uint64_t order = 0;
};

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner), impl_(std::make_unique<Impl>()) {}

TClientDataSet::~TClientDataSet() = default;

namespace {

[[noreturn]] void BadPacket(const TDataSet& ds, const std::string& detail) {
  throw EDatabaseError((ds.Name().empty() ? std::string("Data set") : ds.Name()) +
                       ": the data packet cannot be loaded: " + detail);
}

// Gives one column per field, in field order. With no fields yet, the packet's own columns are
// taken as they are, which matches the fields CreateFields makes later.
template <typename Packet>
std::vector<Column> PlanColumns(const TDataSet& ds, const Packet& packet) {
  std::vector<Column> plan;
  if (ds.Fields().empty()) {
    for (std::size_t i = 0; i < packet.Fields.size(); ++i)
      plan.push_back({static_cast<int>(i), packet.Fields[i].Type, packet.Fields[i].Size,
                      &packet.Fields[i].Name});
    return plan;
  }
  for (const TField* f : ds.Fields()) {
    // Packets usually carry the fields in the data set's order, under the same names.
    const std::size_t at = plan.size();
    // The same position is tried first with an exact name match, which spares the search by name
    // when the orders agree.
    int source = at < packet.Fields.size() && packet.Fields[at].Name == f->FieldName()
                     ? static_cast<int>(at)
                     : packet.FieldIndex(f->FieldName());
    // BadPacket does not return, so below this line the source is a valid column number.
    if (source < 0) BadPacket(ds, "it has no field '" + f->FieldName() + "'");
    FieldType carried = packet.Fields[static_cast<std::size_t>(source)].Type;
    if (!Compatible(f->DataType(), carried))
      BadPacket(ds, "field '" + f->FieldName() + "' is " + FieldTypeName(carried) + ", not " +
                        FieldTypeName(f->DataType()));
    plan.push_back({source, f->DataType(), f->DataType() == FieldType::String ? f->Size() : 0,
                    &f->FieldName()});
  }
  return plan;
}

const char* ExpectedKind(FieldType t) {
  switch (t) {
    case FieldType::String: return "a text";
    case FieldType::Float: return "a number";
    case FieldType::DateTime: return "a date";
    case FieldType::Integer: return "an integer";
  }
  return "a value";
}

// Checks the kind of the single value, since a column's declared type does not prove what each row
// holds. Nulls fit every field here; Required is tested when a row is posted, not on loading.
// Infinities and NaN are refused for numbers and dates.
bool Fits(const RowTable& t, std::size_t row, std::size_t column, const Column& c) {
  switch (t.KindAt(row, column)) {
    case RowTable::Kind::Null: return true;
    case RowTable::Kind::Text: return c.Target == FieldType::String;
    case RowTable::Kind::Float: return c.Target == FieldType::Float && std::isfinite(t.FloatAt(row, column));
    case RowTable::Kind::Integer: return c.Target == FieldType::Float || c.Target == FieldType::Integer;
    case RowTable::Kind::Date:
      return c.Target == FieldType::DateTime && std::isfinite(t.DateAt(row, column).Value);
    case RowTable::Kind::Other: return false;
  }
  return false;
}

// Checks a row of the table as the data set would hold it, field by field.
void CheckRow(const TDataSet& ds, const RowTable& t, std::size_t row, const std::vector<Column>& plan) {
  auto where = [&] { return "row " + std::to_string(row + 1) + ": "; };
  for (const Column& c : plan) {
    const auto column = static_cast<std::size_t>(c.Source);
    if (!Fits(t, row, column, c))
      BadPacket(ds, where() + "field '" + *c.Name + "' needs " + ExpectedKind(c.Target) +
                        (c.Target == FieldType::String ? "" : " (finite)"));
    if (c.Size <= 0 || t.KindAt(row, column) != RowTable::Kind::Text) continue;
    // Bytes bound characters from above, so only long texts need counting.
    const std::string_view text = t.TextAt(row, column);
    // With a size of 5, "naïve" takes 6 bytes in UTF-8 and so gets counted, but its 5 characters
    // pass; a text of 5 bytes or fewer skips the count.
    if (text.size() > static_cast<std::size_t>(c.Size) && Utf8Length(text) > static_cast<std::size_t>(c.Size))
      BadPacket(ds, where() + "field '" + *c.Name + "' holds more than " + std::to_string(c.Size) +
                        " characters");
  }
}

void CreateFields(TDataSet& ds, const std::vector<PacketField>& fields) {
  for (const PacketField& pf : fields) {
    TField* f = nullptr;
    switch (pf.Type) {
      case FieldType::String: f = new TStringField(&ds); break;
      case FieldType::DateTime: f = new TDateTimeField(&ds); break;
      case FieldType::Float:
      // Integer columns get a floating-point field too, and Compatible lets such a field take
      // integer columns again on the next load.
      case FieldType::Integer: f = new TFloatField(&ds); break;
    }
    f->SetFieldName(pf.Name);
    f->SetSize(pf.Size);
    f->SetDataSet(&ds);
  }
}

}  // namespace

void TClientDataSet::SetData(const DataPacket& packet) { LoadValues(packet); }
void TClientDataSet::SetData(DataPacket&& packet) { LoadValues(packet); }

// A packet of values is copied into a table of the data set's own fields, row by row, each
// row checked once it is in.
void TClientDataSet::LoadValues(const DataPacket& packet) {
  // The plan numbers packet columns, while the new table holds just the planned ones in field
  // order, so the rows are checked and read through a second plan, `identity`. If two fields come
  // from packet columns 2 and 0, the plan has sources 2, 0 and `identity` has 0, 1; the unused
  // packet column 1 is dropped.
  std::vector<Column> plan = PlanColumns(*this, packet);
  const std::size_t width = packet.Fields.size();
  std::vector<PacketField> fields;
  std::vector<Column> identity;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const PacketField& carried = packet.Fields[static_cast<std::size_t>(plan[i].Source)];
    fields.push_back(carried);
    identity.push_back({static_cast<int>(i), plan[i].Target, plan[i].Size, plan[i].Name});
  }
  RowTable table(plan.size());
  for (std::size_t r = 0; r < packet.Rows.size(); ++r) {
    const PacketRow& values = packet.Rows[r];
    // Must come before the values are picked, because the plan's column numbers index straight
    // into the row.
    if (values.size() != width)
      BadPacket(*this, "row " + std::to_string(r + 1) + ": " + std::to_string(values.size()) +
                           " values for " + std::to_string(width) + " fields");
    for (const Column& c : plan) table.AddValue(values[static_cast<std::size_t>(c.Source)]);
    table.EndRow();
    CheckRow(*this, table, r, identity);
  }
  std::vector<LoadedColumn> columns;
  for (const Column& c : identity) columns.push_back({static_cast<std::size_t>(c.Source), c.Target});
  // Reached once every row has passed; until here a bad packet has touched just local variables.
  Load(std::make_shared<const TablePacket>(std::move(fields), std::move(table)), columns);
}

void TClientDataSet::SetData(std::shared_ptr<const TablePacket> packet) {
  // Checked whole before the data set changes.
  std::vector<Column> plan = PlanColumns(*this, *packet);
  for (std::size_t r = 0; r < packet->Rows.RowCount(); ++r) CheckRow(*this, packet->Rows, r, plan);
  std::vector<LoadedColumn> columns;
  // The packet's table is kept as it is, so these sources stay packet column numbers, and extra
  // columns remain in the table unread.
  for (const Column& c : plan) columns.push_back({static_cast<std::size_t>(c.Source), c.Target});
  Load(std::move(packet), columns);
}

// Takes a packet that has already been checked. Rows start without values of their own: each one
// gets a fresh id and the number of its row in the shared table.
void TClientDataSet::Load(std::shared_ptr<const TablePacket> packet, const std::vector<LoadedColumn>& columns) {
  std::vector<Row> rows(packet->Rows.RowCount());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r].Id = NewRowId();
    rows[r].Loaded = static_cast<std::uint32_t>(r);
  }
  // Closing first drops an open edit or insert while the old rows are still there, and AddField
  // refuses fields on an open data set.
  Close();
  if (Fields().empty()) CreateFields(*this, packet->Fields);
  // Logged ids and values belong to the old rows, so the log has to be empty before handlers run
  // in Open.
  impl_->changes.clear();
  impl_->journal.clear();
  SetRows(std::move(rows), std::move(packet), columns);
  Open();
}

DataPacket TClientDataSet::Data() const {
  DataPacket p;
  for (const TField* f : Fields()) p.Fields.push_back({f->FieldName(), f->DataType(), f->Size()});
  if (!Active()) return p;
  p.Rows.reserve(Rows().size());
  // A row still being inserted is left out. A row being edited goes out with its stored values, as
  // the edit buffer is not read here. A closed data set gives the fields without rows.
  for (std::size_t i = 0; i < Rows().size(); ++i)
    if (!(HasPendingInsert() && static_cast<int>(i) == CurrentIndex())) p.Rows.push_back(RowValues(static_cast<int>(i)));
  return p;
}

int TClientDataSet::ChangeCount() const { return static_cast<int>(impl_->changes.size()); }

DeltaPacket TClientDataSet::Delta() const {
  DeltaPacket d;
  for (const TField* f : Fields()) d.Fields.push_back({f->FieldName(), f->DataType(), f->Size()});
  std::vector<const PendingChange*> pending;
  pending.reserve(impl_->changes.size());
  for (const auto& [id, change] : impl_->changes) pending.push_back(&change);
  // The map has no useful order of its own. The order numbers are distinct, so the result is the
  // same on each call.
  std::sort(pending.begin(), pending.end(),
            [](const PendingChange* a, const PendingChange* b) { return a->Order < b->Order; });
  for (const PendingChange* c : pending) {
    switch (c->Status) {
      case TUpdateStatus::Modified: d.Changes.push_back({ChangeOp::Update, c->Original, c->Current}); break;
      case TUpdateStatus::Inserted: d.Changes.push_back({ChangeOp::Insert, {}, c->Current}); break;
      case TUpdateStatus::Deleted: d.Changes.push_back({ChangeOp::Delete, c->Original, {}}); break;
      // The hooks store no entry with this status: a row edited back to its base loses its entry
      // instead.
      case TUpdateStatus::Unmodified: break;
    }
  }
  return d;
}

// The rows already hold the current values, so forgetting the old ones is enough. A row still open
// for editing is not in the log yet; once posted, it is logged against the merged values.
void TClientDataSet::MergeChangeLog() {
  impl_->changes.clear();
  impl_->journal.clear();
}

void TClientDataSet::CancelUpdates() {
  // An unposted insert sits in the rows without a journal step, which would shift the logged
  // indexes during the undo.
  if (State() == dsEdit || State() == dsInsert) Cancel();
  if (impl_->journal.empty() && impl_->changes.empty()) return;
  std::vector<Row>& rows = Rows();
  // Row ids start at 1, so 0 matches no row.
  std::uint64_t currentId = CurrentIndex() >= 0 ? rows[static_cast<std::size_t>(CurrentIndex())].Id : 0;
  int currentIndex = CurrentIndex();
  // A step whose row is no longer where it was logged (rows changed while the log was off)
  // is found by its id instead.
  auto locate = [&rows](const UndoStep& s) -> std::ptrdiff_t {
    if (s.Index >= 0 && s.Index < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(s.Index)].Id == s.Id)
      return s.Index;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.Id == s.Id; });
    return it == rows.end() ? -1 : it - rows.begin();
  };
  for (auto step = impl_->journal.rbegin(); step != impl_->journal.rend(); ++step) {
    if (step->What == UndoStep::Delete) {
      // The logged index may lie past the end if rows went away while the log was off; the row
      // then goes last. It returns under its old id, so that older steps for the same row can
      // still find it.
      auto at = std::min<std::size_t>(static_cast<std::size_t>(step->Index), rows.size());
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), Row{step->Id, std::move(step->Values), kOwnValues});
      continue;
    }
    std::ptrdiff_t at = locate(*step);
    // The row is gone and no step put it back, so there is nothing to undo.
    if (at < 0) continue;
    if (step->What == UndoStep::Insert)
      rows.erase(rows.begin() + at);
    else
      rows[static_cast<std::size_t>(at)].Own(std::move(step->Values));
  }
  impl_->changes.clear();
  impl_->journal.clear();
  auto stillThere = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.Id == currentId; });
  // If the current row was an insert that has now vanished, the cursor stays at the same index,
  // which SetCursor clamps to the rows left.
  SetCursor(stillThere != rows.end() ? static_cast<int>(stillThere - rows.begin()) : currentIndex);
  DataSetChanged();
}

TUpdateStatus TClientDataSet::UpdateStatus() const {
  if (HasPendingInsert()) return TUpdateStatus::Inserted;
  if (CurrentIndex() < 0 || !Active()) return TUpdateStatus::Unmodified;
  auto it = impl_->changes.find(Rows()[static_cast<std::size_t>(CurrentIndex())].Id);
  return it == impl_->changes.end() ? TUpdateStatus::Unmodified : it->second.Status;
}

// Post has given the row its own values before this call, so they can be read directly from the
// row; RowModified relies on the same order.
void TClientDataSet::RowInserted(int index) {
  if (!logChanges_) return;
  const Row& row = Rows()[static_cast<std::size_t>(index)];
  // The original stays empty: the row did not exist at the base, and this is how a later deletion
  // knows to forget it.
  impl_->changes[row.Id] = {TUpdateStatus::Inserted, {}, row.Values, ++impl_->order};
  impl_->journal.push_back({UndoStep::Insert, index, row.Id, {}});
}

void TClientDataSet::RowModified(int index, const PacketRow& before) {
  if (!logChanges_) return;
  const Row& row = Rows()[static_cast<std::size_t>(index)];
  // An inserted row that is edited stays an insert with newer values. A modified row drops out of
  // the map once it equals its original again: 1 to 2 and back to 1 leaves no pending change, yet
  // the journal holds both steps.
  auto it = impl_->changes.find(row.Id);
  if (it == impl_->changes.end())
    impl_->changes[row.Id] = {TUpdateStatus::Modified, before, row.Values, ++impl_->order};
  else if (it->second.Status == TUpdateStatus::Modified && row.Values == it->second.Original)
    impl_->changes.erase(it);  // edited back to the values of the last merge
  else
    it->second.Current = row.Values;
  impl_->journal.push_back({UndoStep::Modify, index, row.Id, before});
}

// Called while the row is still in place. Its values are fetched through RowValues because a row
// that was never stored to has none of its own.
void TClientDataSet::RowDeleted(int index) {
  if (!logChanges_) return;
  const Row& row = Rows()[static_cast<std::size_t>(index)];
  PacketRow values = RowValues(index);
  auto it = impl_->changes.find(row.Id);
  if (it == impl_->changes.end()) {
    impl_->changes[row.Id] = {TUpdateStatus::Deleted, values, {}, ++impl_->order};
  } else if (it->second.Status == TUpdateStatus::Inserted) {
    // Inserted and deleted since the base cancel out for Delta. The journal keeps both steps, and
    // undoing them puts the row back and then removes it.
    impl_->changes.erase(it);
  } else {
    // The original stays the one of the last merge, not the last edit: with 1 edited to 2 and then
    // deleted, Delta reports 1 while the journal step restores 2, and the edit's own step then
    // restores 1.
    it->second.Status = TUpdateStatus::Deleted;
    it->second.Current.clear();
  }
  impl_->journal.push_back({UndoStep::Delete, index, row.Id, std::move(values)});
}

}  // namespace mac
