/*
 * Runs a cursor over rows held in memory, with one buffer for the row being edited or inserted.
 * Editing copies the row into the buffer, field writes go there, and Post stores it and calls the
 * change log hooks, while Cancel drops it. Movement first settles an open row through
 * CheckBrowseMode, then goes through DoMove. Reads take the buffer for the open row, otherwise the
 * row's own values or the loaded table. State and cursor are updated before the attached data
 * sources are told, so that they read the new situation.
 */
#include "platform/data/DataSet.h"

#include <algorithm>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/data/DataSource.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

std::string Who(const TDataSet& ds) { return ds.Name().empty() ? "Data set" : ds.Name(); }

void Fire(const TDataSetNotifyEvent& event, TDataSet* ds) {
  if (event) event(ds);
}

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // Fields and data sources may outlive the data set: they are unbound quietly, since the
  // controls around them may be going away too.
  for (TField* f : fields_) {
    // Set directly rather than through RemoveField, which would change the list being walked and
    // rework every row.
    f->dataSet_ = nullptr;
    f->index_ = -1;
  }
  for (TDataSource* s : dataSources_) {
    s->dataSet_ = nullptr;
    s->lastState_ = dsInactive;
  }
}

// Linear scan, first match wins. AddField uses the same comparison, so "Name" and "NAME" count as
// duplicates.
TField* TDataSet::FindField(std::string_view name) const {
  for (TField* f : fields_)
    if (SameText(f->FieldName(), name)) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
  if (TField* f = FindField(name)) return f;
  throw EDatabaseError(Who(*this) + ": Field '" + std::string(name) + "' not found");
}

void TDataSet::CheckActive(const char* operation) const {
  if (state_ == dsInactive)
    throw EDatabaseError(Who(*this) + ": Cannot " + operation + " a closed data set");
}

// Closing leaves the rows in memory, so opening again shows the same content from the first row.
void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen, this);
  cur_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  modified_ = false;
  SetState(dsBrowse);
  NotifySources(TDataEvent::DataSetChange);
  Fire(AfterOpen, this);
  Fire(AfterScroll, this);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose, this);
  // An unposted row is thrown away, not posted; the state changes right after, before anyone is
  // notified.
  DiscardEdit();
  SetState(dsInactive);
  Fire(AfterClose, this);
}

bool TDataSet::IsEmpty() const { return RecordCount() == 0; }

int TDataSet::RecordCount() const { return Active() ? static_cast<int>(rows_.size()) : 0; }

int TDataSet::RecNo() const { return Active() && cur_ >= 0 ? cur_ + 1 : 0; }

void TDataSet::First() {
  CheckActive("move in");
  CheckBrowseMode();
  // Does nothing when already on the first row, but the flags below are still set.
  DoMove(0);
  bof_ = true;
  eof_ = rows_.empty();
}

void TDataSet::Last() {
  CheckActive("move in");
  CheckBrowseMode();
  // With no rows this asks for -1, and DoMove returns at once.
  DoMove(static_cast<int>(rows_.size()) - 1);
  eof_ = true;
  bof_ = rows_.empty();
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// Returns how far the cursor really went. The cursor and the row count are read after
// CheckBrowseMode, since cancelling an insert changes both.
int TDataSet::MoveBy(int distance) {
  CheckActive("move in");
  CheckBrowseMode();
  if (rows_.empty() || distance == 0) return 0;
  long target = static_cast<long>(cur_) + distance;
  long last = static_cast<long>(rows_.size()) - 1;
  int clamped = static_cast<int>(std::clamp(target, 0L, last));
  int moved = clamped - cur_;
  DoMove(clamped);
  if (distance > 0) {
    bof_ = false;
    // Reaching the last row is not yet the end; trying to pass it is. With 5 rows and the cursor
    // at index 3, Next moves to 4 and Eof stays false; one more Next moves by 0 and sets it. Loops
    // that run until Eof need this to see the last row.
    eof_ = target > last;
  } else {
    eof_ = false;
    bof_ = target < 0;
  }
  return moved;
}

bool TDataSet::Locate(std::string_view fieldName, const Variant& value, TLocateOptions options) {
  CheckActive("search");
  // An unknown name throws here, before an open edit is posted or cancelled. The later failures
  // return false with the edit already settled.
  TField* field = FieldByName(fieldName);
  CheckBrowseMode();
  Variant wanted;
  try {
    // Converted once to the field's type, so the rows can be compared without converting each one.
    wanted = field->Coerce(value);
  } catch (const EConvertError&) {
    return false;  // a value the field cannot hold matches no row
  }
  bool asText = wanted.Type() == VarType::String;
  const std::string* wantedText = asText ? &wanted.AsString() : nullptr;
  auto matches = [&](const Variant& v) {
    if (!asText || v.Type() != VarType::String) return v == wanted;
    std::string_view have = v.AsString();
    // Cuts the stored text to the length of the key: "abcdef" against "ab" compares as "ab". An
    // empty key therefore matches every text, though not a null.
    if (options.PartialKey) have = have.substr(0, std::min(have.size(), wantedText->size()));
    return options.CaseInsensitive ? SameText(have, *wantedText) : have == *wantedText;
  };
  int column = field->index_;
  // Searches from the first row whatever the cursor position. Reading the rows directly is enough,
  // as no edit is open any more.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!matches(CellValue(rows_[i], static_cast<std::size_t>(column)))) continue;
    DoMove(static_cast<int>(i));
    bof_ = eof_ = false;
    return true;
  }
  return false;
}

void TDataSet::DoMove(int targetIndex) {
  // Stops scroll events when the current row stays the same.
  if (targetIndex == cur_ || rows_.empty()) return;
  Fire(BeforeScroll, this);
  cur_ = targetIndex;
  NotifySources(TDataEvent::Scroll);
  Fire(AfterScroll, this);
}

void TDataSet::Insert() { BeginInsert(false); }
void TDataSet::Append() { BeginInsert(true); }

void TDataSet::BeginInsert(bool append) {
  CheckActive("insert into");
  CheckBrowseMode();
  Fire(BeforeInsert, this);
  // With 3 rows and the cursor at index 1, Insert puts the new row at 1 and pushes the current one
  // down, while Append puts it at 3.
  int index = append || cur_ < 0 ? static_cast<int>(rows_.size()) : cur_;
  cursorBeforeInsert_ = cur_;
  // The buffer must be filled before the state changes, because reads of the current row go to it
  // as soon as the state is dsInsert.
  InitRecord(editBuffer_);
  rows_.insert(rows_.begin() + index, Row{NewRowId(), editBuffer_});
  cur_ = index;
  bof_ = eof_ = false;
  // Cleared before AfterInsert fires, so default values set by that handler count as changes and
  // CheckBrowseMode will post the row.
  modified_ = false;
  SetState(dsInsert);
  NotifySources(TDataEvent::DataSetChange);
  Fire(AfterInsert, this);
}

void TDataSet::Edit() {
  CheckActive("edit");
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (rows_.empty()) {
    Insert();
    return;
  }
  Fire(BeforeEdit, this);
  // The row itself stays untouched until Post, so cancelling an edit needs no restoring.
  editBuffer_ = RowValues(cur_);
  modified_ = false;
  SetState(dsEdit);
  NotifySources(TDataEvent::RecordChange);
  Fire(AfterEdit, this);
}

void TDataSet::CheckRequired() const {
  for (const TField* f : fields_)
    if (f->Required() && editBuffer_[static_cast<std::size_t>(f->index_)].IsNull())
      throw EDatabaseError("Field '" + f->DisplayLabel() + "' must have a value");
}

void TDataSet::Post() {
  CheckActive("post to");
  if (state_ != dsEdit && state_ != dsInsert) return;
  // Lets controls write what was typed into the fields before BeforePost looks at them.
  NotifySources(TDataEvent::UpdateData);
  Fire(BeforePost, this);
  if (state_ != dsEdit && state_ != dsInsert) return;  // the handler ended the edit itself
  // Runs before anything is stored, so a missing value leaves the row open with its buffer intact.
  CheckRequired();
  // Taken after the handlers, which might have changed the rows and made an earlier reference
  // stale.
  Row& row = rows_[static_cast<std::size_t>(cur_)];
  bool inserting = state_ == dsInsert;
  if (inserting) {
    row.Own(std::move(editBuffer_));
    // A posted insert is logged even when all its values are null; an edit is logged just when the
    // values differ.
    RowInserted(cur_);
  } else if (PacketRow before = RowValues(cur_); before != editBuffer_) {
    row.Own(std::move(editBuffer_));
    RowModified(cur_, before);
  }
  editBuffer_.clear();
  modified_ = false;
  SetState(dsBrowse);
  NotifySources(TDataEvent::DataSetChange);
  Fire(AfterPost, this);
}

// Leaves the state for the caller to change, which has to happen before any notification, since
// the buffer is empty from here on.
void TDataSet::DiscardEdit() {
  if (state_ == dsInsert) {
    rows_.erase(rows_.begin() + cur_);
    // The erased row stood at the cursor, so the earlier index fits again: inserting at 1 and
    // cancelling returns to 1, and appending from 1 does too.
    cur_ = rows_.empty() ? -1 : std::clamp(cursorBeforeInsert_, 0, static_cast<int>(rows_.size()) - 1);
    eof_ = rows_.empty();
    bof_ = rows_.empty();
  }
  editBuffer_.clear();
  modified_ = false;
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  Fire(BeforeCancel, this);
  DiscardEdit();
  SetState(dsBrowse);
  NotifySources(TDataEvent::DataSetChange);
  Fire(AfterCancel, this);
}

void TDataSet::Delete() {
  CheckActive("delete from");
  // An unposted row is not in the log, so deleting it is a plain cancel without the delete events.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (rows_.empty()) throw EDatabaseError(Who(*this) + ": Cannot delete from an empty data set");
  Fire(BeforeDelete, this);
  // Called before the erase, while the index still names the row. An open edit is ignored, so the
  // log gets the stored values.
  RowDeleted(cur_);
  rows_.erase(rows_.begin() + cur_);
  // The following row moves up under the cursor. Deleting index 2 of 3 leaves two rows and the
  // cursor at 1; deleting the sole row leaves -1.
  if (cur_ >= static_cast<int>(rows_.size())) cur_ = static_cast<int>(rows_.size()) - 1;
  eof_ = bof_ = rows_.empty();
  editBuffer_.clear();
  modified_ = false;
  SetState(dsBrowse);
  NotifySources(TDataEvent::DataSetChange);
  Fire(AfterDelete, this);
  Fire(AfterScroll, this);
}

void TDataSet::CheckBrowseMode() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  // Has to precede the test below, because a control writing its text into a field is what sets
  // the modified flag. If a handler ends the edit itself, Post and Cancel both return without
  // effect.
  NotifySources(TDataEvent::UpdateData);
  if (modified_)
    Post();
  else
    Cancel();
}

// Remembers the row shown before, so scopes can nest. A bad number throws before anything is
// changed.
TDataSet::DisplayRecord::DisplayRecord(TDataSet& ds, int recNo) : ds_(ds), saved_(ds.displayRow_) {
  if (recNo < 1 || recNo > static_cast<int>(ds.rows_.size()))
    throw EDatabaseError(Who(ds) + ": Row " + std::to_string(recNo) + " does not exist");
  ds.displayRow_ = recNo - 1;
}

TDataSet::DisplayRecord::~DisplayRecord() { ds_.displayRow_ = saved_; }

Variant TDataSet::CellValue(const Row& row, std::size_t fieldIndex) const {
  if (row.Loaded == kOwnValues) return row.Values[fieldIndex];
  const LoadedColumn& c = tableColumns_[fieldIndex];
  const RowTable& t = table_->Rows;
  // An integer 3 in the table comes out as 3.0 for a floating-point field, the same type its other
  // values have.
  if (c.Target == FieldType::Float && t.KindAt(row.Loaded, c.Source) == RowTable::Kind::Integer)
    return Variant(static_cast<double>(t.IntegerAt(row.Loaded, c.Source)));
  return t.ValueAt(row.Loaded, c.Source);
}

PacketRow TDataSet::RowValues(int index) const {
  const Row& row = rows_[static_cast<std::size_t>(index)];
  if (row.Loaded == kOwnValues) return row.Values;
  PacketRow values;
  values.reserve(tableColumns_.size());
  for (std::size_t i = 0; i < tableColumns_.size(); ++i) values.push_back(CellValue(row, i));
  return values;
}

// The table columns are matched to fields by position, so they would be wrong once the field list
// changes. Copies every loaded row, then lets go of the shared table.
void TDataSet::OwnAllRows() {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Loaded != kOwnValues) rows_[i].Own(RowValues(static_cast<int>(i)));
  table_.reset();
  tableColumns_.clear();
}

Variant TDataSet::StoredValue(int rowIndex, int fieldIndex) const {
  // Even a DisplayRecord scope sees the buffer when it shows the row being edited.
  bool editing = (state_ == dsEdit || state_ == dsInsert) && rowIndex == cur_;
  if (editing) return editBuffer_[static_cast<std::size_t>(fieldIndex)];
  return CellValue(rows_[static_cast<std::size_t>(rowIndex)], static_cast<std::size_t>(fieldIndex));
}

Variant TDataSet::GetFieldValue(const TField* f) const {
  if (f->dataSet_ != this)
    throw EDatabaseError(Who(*this) + ": Field '" + f->FieldName() + "' belongs to another data set");
  if (!Active()) return Variant();
  // A DisplayRecord scope wins over the cursor for reads; writes still go to the edited row.
  int row = displayRow_ >= 0 ? displayRow_ : cur_;
  if (row < 0) return Variant();
  return StoredValue(row, f->index_);
}

void TDataSet::CheckStorable(const TField* f) const {
  if (f->dataSet_ != this)
    throw EDatabaseError(Who(*this) + ": Field '" + f->FieldName() + "' belongs to another data set");
  if (state_ != dsEdit && state_ != dsInsert)
    throw EDatabaseError(Who(*this) + ": Not in edit or insert mode (field '" + f->FieldName() + "')");
  if (f->ReadOnly()) throw EDatabaseError("Field '" + f->DisplayLabel() + "' cannot be modified");
}

void TDataSet::SetFieldValue(TField* f, const Variant& v) {
  CheckStorable(f);
  editBuffer_[static_cast<std::size_t>(f->index_)] = v;
  // Set even when the value is equal to the old one; Post compares the whole row later.
  modified_ = true;
  NotifySources(TDataEvent::RecordChange, f);
}

void TDataSet::AddField(TField* f) {
  if (Active()) throw EDatabaseError(Who(*this) + ": Cannot add a field to an open data set");
  if (!f->FieldName().empty() && FindField(f->FieldName()))
    throw EDatabaseError(Who(*this) + ": Duplicate field name '" + f->FieldName() + "'");
  f->dataSet_ = this;
  f->index_ = static_cast<int>(fields_.size());
  // Must run while the column list still has one entry for each old field; afterwards each row
  // gets a null for the new one. The edit buffer needs no such care, because the data set is
  // closed.
  OwnAllRows();
  fields_.push_back(f);
  for (Row& r : rows_) r.Values.emplace_back();
}

void TDataSet::RemoveField(TField* f) {
  auto it = std::find(fields_.begin(), fields_.end(), f);
  if (it == fields_.end()) return;
  // Quietly, even while open: a field goes away while its form is being freed, when no
  // handler may run any more.
  auto column = static_cast<std::ptrdiff_t>(f->index_);
  OwnAllRows();
  fields_.erase(it);
  // Fields behind the removed one move down: taking out index 1 of 4 turns 2 and 3 into 1 and 2,
  // in step with the values erased from rows and buffer.
  for (std::size_t i = static_cast<std::size_t>(column); i < fields_.size(); ++i)
    fields_[i]->index_ = static_cast<int>(i);
  for (Row& r : rows_) r.Values.erase(r.Values.begin() + column);
  if (!editBuffer_.empty()) editBuffer_.erase(editBuffer_.begin() + column);
  f->dataSet_ = nullptr;
  f->index_ = -1;
}

void TDataSet::NotifySources(TDataEvent e, TField* field) {
  // A handler may rebind or free a data source while the others are told.
  std::vector<TDataSource*> sources = dataSources_;
  for (TDataSource* s : sources)
    if (std::find(dataSources_.begin(), dataSources_.end(), s) != dataSources_.end())
      s->DataEvent(e, field);
}

// Leaves the state and the edit buffer alone, so an open row has to be settled first, as Load does
// by closing.
void TDataSet::SetRows(std::vector<Row> rows, std::shared_ptr<const TablePacket> table,
                       std::vector<LoadedColumn> columns) {
  rows_ = std::move(rows);
  table_ = std::move(table);
  tableColumns_ = std::move(columns);
  cur_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
}

void TDataSet::SetCursor(int index) {
  cur_ = rows_.empty() ? -1 : std::clamp(index, 0, static_cast<int>(rows_.size()) - 1);
  bof_ = cur_ <= 0;
  eof_ = rows_.empty();
}

void TDataSet::DataSetChanged() { NotifySources(TDataEvent::DataSetChange); }

void TDataSet::RowInserted(int) {}
void TDataSet::RowModified(int, const PacketRow&) {}
void TDataSet::RowDeleted(int) {}

void TDataSet::SetState(TDataSetState s) {
  // Repeating the current state sends nothing, so Delete from browse announces no state change.
  if (state_ == s) return;
  state_ = s;
  NotifySources(TDataEvent::StateChange);
}

void TDataSet::InitRecord(PacketRow& values) const {
  // One null per field; whatever an earlier edit left in the buffer is replaced.
  values.assign(fields_.size(), Variant());
}

}  // namespace mac
