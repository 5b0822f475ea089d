#pragma once
// Data sets: an in-memory table with a cursor, states and the platform's events.
//   Open -> AfterOpen, AfterScroll
//   Insert/Append -> BeforeInsert (EAbort there cancels quietly), AfterInsert
//   Edit (on an empty data set it inserts) -> BeforeEdit, AfterEdit
//   Post -> BeforePost (an exception leaves the row in edit/insert with its values), store,
//           browse, AfterPost
//   Cancel -> BeforeCancel, AfterCancel
//   Delete -> BeforeDelete, remove, AfterDelete, AfterScroll
//   First/Next/Prior/Last/MoveBy/Locate -> post or cancel an open row, then, when the current
//           row changes, BeforeScroll, move, AfterScroll
// While inserting, the new row stands in the rows at the cursor (RecordCount counts it) until
// it is posted or cancelled.
// Every state change is announced to the attached data sources.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Field.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac {

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TLocateOption { CaseInsensitive, PartialKey };
struct TLocateOptions {
  bool CaseInsensitive = false;
  bool PartialKey = false;
};

class TDataSource;

// What a data set tells the data sources attached to it (and they tell their data links).
enum class TDataEvent {
  StateChange,      // the state changed
  DataSetChange,    // content reloaded or rows added/removed
  Scroll,           // the current row moved
  RecordChange,     // a value of the current row changed (field given)
  UpdateData,       // a post is about to run: controls write pending edits into fields
  FocusField,       // a field asks to be focused (field given)
};

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

class TDataSet : public TComponent {
public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;

  // Fields, in the order they were bound.
  const std::vector<TField*>& Fields() const { return fields_; }
  TField* FindField(std::string_view name) const;  // without regard to case; null when absent
  TField* FieldByName(std::string_view name) const;  // EDatabaseError when absent

  TDataSetState State() const { return state_; }
  bool Active() const { return state_ != dsInactive; }
  void Open();
  void Close();
  void SetActive(bool b) { b ? Open() : Close(); }

  bool IsEmpty() const;
  int RecordCount() const;
  int RecNo() const;  // 1-based; 0 when empty or inactive
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool Modified() const { return modified_; }

  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  // Moves to the first row whose field equals the value (whole value unless PartialKey);
  // returns false and stays put when none does.
  bool Locate(std::string_view fieldName, const Variant& value, TLocateOptions options = {});

  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Posts a modified row, cancels an unmodified one; nothing in browse.
  void CheckBrowseMode();

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;

  // Row access without moving the cursor, for controls that paint several rows.
  // While a DisplayRecord scope is alive, field reads return that row's values.
  class DisplayRecord {
  public:
    DisplayRecord(TDataSet& ds, int recNo);  // 1-based
    ~DisplayRecord();
    DisplayRecord(const DisplayRecord&) = delete;
    DisplayRecord& operator=(const DisplayRecord&) = delete;

  private:
    TDataSet& ds_;
    int saved_;
  };

  // Data sources attached to this data set (managed by TDataSource).
  const std::vector<TDataSource*>& DataSources() const { return dataSources_; }

  // Internal: used by fields.
  Variant GetFieldValue(const TField* f) const;
  void SetFieldValue(TField* f, const Variant& v);
  // EDatabaseError unless the field may be stored now (edit or insert, not read-only).
  void CheckStorable(const TField* f) const;
  void AddField(TField* f);
  void RemoveField(TField* f);
  void NotifySources(TDataEvent e, TField* field = nullptr);

protected:
  // Row storage. A row as loaded stays in the loaded table (Loaded names it there) until it
  // is stored to; from then on, and for rows inserted, it keeps its own values. Subclasses
  // keep more per row (the change log).
  static constexpr std::uint32_t kOwnValues = 0xFFFFFFFF;
  struct Row {
    std::uint64_t Id = 0;
    PacketRow Values;  // its own values; empty while it stands in the loaded table
    std::uint32_t Loaded = kOwnValues;
    void Own(PacketRow values) {
      Values = std::move(values);
      Loaded = kOwnValues;
    }
  };
  // Where a field's values stand in the loaded table, and the type the field holds (an
  // integer column of a floating-point field reads as floating point).
  struct LoadedColumn {
    std::size_t Source;
    FieldType Target;
  };
  std::vector<Row>& Rows() { return rows_; }
  const std::vector<Row>& Rows() const { return rows_; }
  // The values of a row in field order, wherever they stand.
  PacketRow RowValues(int index) const;
  int CurrentIndex() const { return cur_; }  // 0-based, -1 when empty
  // Replace the whole content and reset the cursor to the first row, without events. Rows
  // that stand in a table read it through `columns`, one per field.
  void SetRows(std::vector<Row> rows, std::shared_ptr<const TablePacket> table = nullptr,
               std::vector<LoadedColumn> columns = {});
  std::uint64_t NewRowId() { return ++lastRowId_; }
  void SetCursor(int index);  // 0-based, without events, clamps
  // Content changed by a subclass behind the cursor's back: tell the controls.
  void DataSetChanged();
  // The row being inserted sits in Rows() at the cursor until it is posted or cancelled.
  bool HasPendingInsert() const { return state_ == dsInsert; }

  // Hooks for the change log, called once a row has been stored or just before it is
  // removed; `index` is its place in Rows().
  virtual void RowInserted(int index);
  virtual void RowModified(int index, const PacketRow& before);
  virtual void RowDeleted(int index);

private:
  friend class TDataSource;
  void SetState(TDataSetState s);
  // Moves the cursor to a row; BeforeScroll/AfterScroll only when the row changes.
  void DoMove(int targetIndex);
  void InitRecord(PacketRow& values) const;
  void CheckActive(const char* operation) const;
  void BeginInsert(bool append);
  void DiscardEdit();  // leaves edit or insert without events, removing an unposted row
  void CheckRequired() const;
  Variant StoredValue(int rowIndex, int fieldIndex) const;
  Variant CellValue(const Row& row, std::size_t fieldIndex) const;
  void OwnAllRows();  // before the field list changes: no row reads the table any more

  std::vector<TField*> fields_;
  std::vector<Row> rows_;
  std::shared_ptr<const TablePacket> table_;  // the packet loaded, shared with whoever read it
  std::vector<LoadedColumn> tableColumns_;
  std::vector<TDataSource*> dataSources_;
  TDataSetState state_ = dsInactive;
  int cur_ = -1;
  int displayRow_ = -1;  // row shown by a DisplayRecord scope
  bool bof_ = true, eof_ = true;
  bool modified_ = false;
  PacketRow editBuffer_;      // values of the row being edited or inserted
  int cursorBeforeInsert_ = -1;  // where the cursor returns when an insert is cancelled
  std::uint64_t lastRowId_ = 0;
};

}  // namespace mac
