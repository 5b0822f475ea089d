/*
 * Shows a data set as rows and columns and turns keys, clicks and data events into moves, edits,
 * inserts and deletions. Typed text lives in an editor buffer apart from the field; WriteEditor
 * hands it over when CloseEditor(true) runs or UpdateData arrives. The data set's events come back
 * through DataChanged, which closes or reloads the editor and scrolls, while selfChange_ tells it
 * that the grid caused them. The buffer belongs to the selected column and the current row, so it
 * has to be written or dropped before either changes. Paint and ShownTexts share one cell drawing
 * path through Canvas().
 */
#include "platform/ui/DBGrids.h"

#include <algorithm>

#include "platform/text/Utf8.h"
#include "platform/ui/CharText.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace mac {
namespace {

// Puts the canvas in the slot for as long as it lives, and the one before back after.
class CanvasInSlot {
public:
  // saved_ takes the old pointer before the body overwrites the slot, so ShownTexts called in the
  // middle of a Paint gives the outer canvas back when it ends.
  CanvasInSlot(TCanvas*& slot, TCanvas& canvas) : slot_(slot), saved_(slot) { slot_ = &canvas; }
  ~CanvasInSlot() { slot_ = saved_; }
  CanvasInSlot(const CanvasInSlot&) = delete;
  CanvasInSlot& operator=(const CanvasInSlot&) = delete;

private:
  TCanvas*& slot_;
  TCanvas* saved_;
};

bool Editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// Marks a change the grid makes itself, so that the data events it causes leave the editor be.
class SelfChange {
public:
  // The former value is kept, not assumed false, because guards nest: WriteEditor holds one while
  // BeginEditing makes and ends another, and the flag must stay true until the outer one goes.
  explicit SelfChange(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~SelfChange() { flag_ = saved_; }
  SelfChange(const SelfChange&) = delete;
  SelfChange& operator=(const SelfChange&) = delete;

private:
  bool& flag_;
  bool saved_;
};

constexpr int kIndicatorWidth = 11;

}  // namespace

class TDBGrid::Link : public TDataLink {
public:
  explicit Link(TDBGrid& grid) : grid_(grid) {}
  void DataEvent(TDataEvent e, TField* field) override { grid_.DataChanged(e, field); }
  bool FocusField(TField* field) override { return grid_.FocusField(field); }

private:
  TDBGrid& grid_;
};

// A caption that was set wins even when it is empty; without one the field's label is used, and
// the bare field name when the field cannot be found.
std::string TColumnTitle::Caption() const {
  if (captionSet_) return caption_;
  if (TField* f = column_.Field()) return f->DisplayLabel();
  return column_.FieldName();
}

TColumn::TColumn(TDBGrid& grid) : grid_(grid), title_(*this) {}

int TColumn::Index() const { return grid_.Columns().IndexOf(this); }

// The field is looked up by name on each call and not kept in the column, so a column can outlive
// the fields of its data set. Callers must expect null.
TField* TColumn::Field() const {
  TDataSet* ds = grid_.DataSet();
  return ds && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

// A negative width_ means that no width was set and the default follows the field; 0 counts as a
// set width.
int TColumn::Width() const { return width_ >= 0 ? width_ : grid_.DefaultColumnWidth(Field()); }

bool TColumn::ShowsPickButton() const { return buttonStyle_ == cbsAuto && !pickList_.Empty(); }

TAlignment TColumn::Alignment() const {
  if (alignmentSet_) return alignment_;
  TField* f = Field();
  return f && (f->DataType() == FieldType::Float || f->DataType() == FieldType::Integer)
             ? taRightJustify
             : taLeftJustify;
}

TColor TColumn::Color() const { return colorSet_ ? color_ : grid_.Color(); }

TColumn* TColumns::Add() {
  // The first column added by hand destroys the default ones, so pointers to those end here.
  if (default_) {
    items_.clear();
    default_ = false;
  }
  items_.push_back(std::make_unique<TColumn>(grid_));
  return items_.back().get();
}

TColumn* TColumns::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void TColumns::Clear() {
  items_.clear();
  default_ = true;
  grid_.selectedIndex_ = 0;
}

void TColumns::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  // The inner max keeps the upper bound at 0 when the last column goes, since clamp needs its
  // bounds in order. With three columns and index 2 selected, a deletion leaves clamp(2, 0, 1) =
  // 1.
  grid_.selectedIndex_ = std::clamp(grid_.selectedIndex_, 0, std::max(Count() - 1, 0));
}

void TColumns::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  auto column = std::move(items_[static_cast<std::size_t>(from)]);
  // "to" is the final position: moving A in A B C D from 0 to 2 leaves B C D, then gives B C A D.
  // Only the owning pointers move, so TColumn addresses stay valid and UserMoveColumn can find the
  // selected column again.
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(column));
}

int TColumns::IndexOf(const TColumn* c) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == c) return i;
  return -1;
}

int TColumns::IndexOfField(std::string_view fieldName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<std::size_t>(i)]->FieldName(), fieldName)) return i;
  return -1;
}

// Runs again on state and data set changes while the default columns are in use. Each run makes
// new TColumn objects, so neither a pointer to a default column nor a width set on it lasts beyond
// that.
void TColumns::BuildDefault(TDataSet* ds) {
  items_.clear();
  if (ds)
    for (TField* f : ds->Fields())
      if (f->Visible()) {
        items_.push_back(std::make_unique<TColumn>(grid_));
        items_.back()->SetFieldName(f->FieldName());
      }
  grid_.selectedIndex_ = std::clamp(grid_.selectedIndex_, 0, std::max(Count() - 1, 0));
}

TDBGrid::TDBGrid(TComponent* owner)
    : TWinControl(owner), link_(std::make_unique<Link>(*this)), columns_(*this) {
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetColor(clWindow);
}

TDBGrid::~TDBGrid() = default;

TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }

void TDBGrid::SetDataSource(TDataSource* ds) {
  link_->SetDataSource(ds);
  // The link already points at the new source here, so the open editor is closed without writing;
  // its text belonged to the old one.
  DataChanged(TDataEvent::DataSetChange, nullptr);
}

TDataSet* TDBGrid::DataSet() const { return link_->DataSet(); }

TRect TDBGrid::ClientRect() const {
  // The border takes 2 pixels on each side: with bsSingle a grid of 320 by 120 has a client area
  // of 316 by 116.
  int edge = borderStyle_ == bsSingle ? 2 : 0;
  return Rect(0, 0, std::max(Width() - 2 * edge, 0), std::max(Height() - 2 * edge, 0));
}

bool TDBGrid::CanModify() const {
  return link_->Active() && !readOnly_ && options_.Contains(dgEditing);
}

// True also guarantees that SelectedField() is not null, which OpenEditor, OpenPickList and
// ApplyPick rely on when they use it unchecked.
bool TDBGrid::CanEditCell() const {
  if (!CanModify()) return false;
  TColumn* col = SelectedColumn();
  TField* f = col ? col->Field() : nullptr;
  return f && !f->ReadOnly() && !col->ReadOnly();
}

void TDBGrid::SetSelectedIndex(int index) {
  if (columns_.Count() == 0) return;
  index = std::clamp(index, 0, columns_.Count() - 1);
  // Choosing the column already selected leaves the editor open and fires no events.
  if (index == selectedIndex_) return;
  // The text must be written before selectedIndex_ changes, because WriteEditor finds its field
  // through the selected column. OnColExit likewise still sees the old column.
  CloseEditor(true);
  ClosePickList();
  if (OnColExit) OnColExit(this);
  selectedIndex_ = index;
  // Scrolls by whole columns: straight back to a column on the left, or forward one at a time
  // until the right edge of the selected one fits. A column wider than the grid ends the loop as
  // the leftmost.
  if (selectedIndex_ < leftCol_) leftCol_ = selectedIndex_;
  while (leftCol_ < selectedIndex_ && CellRect(1, selectedIndex_).Right > ClientRect().Right) ++leftCol_;
  if (OnColEnter) OnColEnter(this);
}

TColumn* TDBGrid::SelectedColumn() const { return columns_.Items(selectedIndex_); }

TField* TDBGrid::SelectedField() const {
  TColumn* c = SelectedColumn();
  return c ? c->Field() : nullptr;
}

void TDBGrid::SetSelectedField(TField* f) {
  for (int i = 0; i < columns_.Count(); ++i)
    if (f && columns_.Items(i)->Field() == f) {
      SetSelectedIndex(i);
      return;
    }
}

int TDBGrid::IndicatorWidth() const {
  if (!options_.Contains(dgIndicator)) return 0;
  return kIndicatorWidth + (options_.Contains(dgColLines) ? 1 : 0);
}

// Counts whole rows only. With titles, row lines, a row height of 17 and a client height of 116,
// the titles take 18 and (116 - 18) / 18 gives 5.
int TDBGrid::VisibleRowCount() const {
  const int rowLine = options_.Contains(dgRowLines) ? 1 : 0;
  const int titles = options_.Contains(dgTitles) ? defaultRowHeight_ + rowLine : 0;
  return std::max((ClientHeight() - titles) / (defaultRowHeight_ + rowLine), 0);
}

int TDBGrid::Row() const { return link_->Active() ? LineOfRecord(DataSet()->RecNo()) : 0; }

int TDBGrid::LineOfRecord(int recNo) const {
  if (!link_->Active() || recNo < 1 || recNo > DataSet()->RecordCount()) return 0;
  int line = recNo - topRecNo_ + 1;
  return line >= 1 && line <= VisibleRowCount() ? line : 0;
}

TRect TDBGrid::CellRect(int line, int column) const {
  const int colLine = options_.Contains(dgColLines) ? 1 : 0;
  const int rowLine = options_.Contains(dgRowLines) ? 1 : 0;
  const int titles = options_.Contains(dgTitles) ? defaultRowHeight_ + rowLine : 0;
  int x = IndicatorWidth();
  for (int c = leftCol_; c < column && c < columns_.Count(); ++c)
    if (columns_.Items(c)->Visible()) x += columns_.Items(c)->Width() + colLine;
  TColumn* col = columns_.Items(column);
  int width = col && col->Visible() && column >= leftCol_ ? col->Width() : 0;
  int y = line == 0 ? 0 : titles + (line - 1) * (defaultRowHeight_ + rowLine);
  int height = line == 0 && !options_.Contains(dgTitles) ? 0 : defaultRowHeight_;
  return Bounds(x, y, width, height);
}

int TDBGrid::DefaultColumnWidth(const TField* f) const {
  if (!f) return 64;
  int chars = std::max(f->DisplayWidth(), CharCount(f->DisplayLabel()));
  return chars * kHeadlessCharWidth + 4;
}

// Moves the window no further than the current record needs: with 5 rows and records 1 to 5 shown,
// going to record 8 puts 4 on top. If records then vanish below, the clamp pulls the window up: 12
// left of 20 allow a top of at most 8. At least one row is assumed, so a very low grid still
// follows the record.
void TDBGrid::ScrollIntoView() {
  TDataSet* ds = DataSet();
  if (!link_->Active() || ds->RecNo() == 0) {
    topRecNo_ = 1;
    return;
  }
  const int rec = ds->RecNo();
  const int rows = std::max(VisibleRowCount(), 1);
  if (rec < topRecNo_) topRecNo_ = rec;
  if (rec >= topRecNo_ + rows) topRecNo_ = rec - rows + 1;
  // Keep the window full where there are rows enough to fill it.
  topRecNo_ = std::clamp(topRecNo_, 1, std::max(ds->RecordCount() - rows + 1, 1));
  if (rec < topRecNo_) topRecNo_ = rec;
}

void TDBGrid::DataChanged(TDataEvent e, TField* field) {
  TDataSet* ds = DataSet();
  switch (e) {
    case TDataEvent::StateChange:
      // Entering edit or insert leaves the editor open, since a typed change is often what brought
      // it about. Outside those states its text has no row to go to and is dropped.
      if (!link_->Active() || !Editing(*ds)) {
        if (!selfChange_) CloseEditor(false);
        ClosePickList();
      }
      if (!link_->Active()) topRecNo_ = 1;
      if (columns_.Default()) columns_.BuildDefault(link_->Active() ? ds : nullptr);
      break;
    case TDataEvent::DataSetChange:
      if (columns_.Default()) columns_.BuildDefault(link_->Active() ? ds : nullptr);
      [[fallthrough]];
    case TDataEvent::Scroll:
      // Without the flag, an event raised by the grid's own Edit or SetText would throw away the
      // text being written. The window is scrolled in both cases.
      if (!selfChange_) {
        CloseEditor(false);
        ClosePickList();
      }
      ScrollIntoView();
      break;
    case TDataEvent::RecordChange:
      // A change from elsewhere to this field, or to the whole record when field is null, replaces
      // what the user has typed. The grid's own write must not, hence the flag.
      if (editorMode_ && !selfChange_ && (!field || field == SelectedField())) ReloadEditor();
      break;
    case TDataEvent::UpdateData: WriteEditor(); break;
    case TDataEvent::FocusField: break;
  }
}

// Returns whether a visible column shows the field. The column is selected even when the grid
// cannot take the focus; CanFocus is asked first because SetFocus raises in that case.
bool TDBGrid::FocusField(TField* field) {
  for (int i = 0; i < columns_.Count(); ++i) {
    TColumn* c = columns_.Items(i);
    if (!c->Visible() || c->Field() != field) continue;
    SetSelectedIndex(i);
    if (CanFocus()) SetFocus();
    return true;
  }
  return false;
}

void TDBGrid::OpenEditor(bool selectAll) {
  // Does nothing when the editor is open, so KeyPress may call it for each character without
  // selecting the text again. Opening alone does not put the data set into edit; that waits for
  // the first change.
  if (editorMode_ || !CanEditCell()) return;
  editorMode_ = true;
  editorText_ = SelectedField()->Text();
  editorCaret_ = CharCount(editorText_);
  editorSelected_ = selectAll;
  editorModified_ = false;
  editorUndo_.Forget();
}

void TDBGrid::ReloadEditor() {
  TField* f = SelectedField();
  if (!f) {
    CloseEditor(false);
    return;
  }
  editorText_ = f->Text();
  editorCaret_ = CharCount(editorText_);
  editorSelected_ = true;
  editorModified_ = false;
  // The remembered steps lead back to the replaced text, so they go with it.
  editorUndo_.Forget();
}

void TDBGrid::CloseEditor(bool write) {
  if (!editorMode_) return;
  // Writing comes before editorMode_ is cleared, because WriteEditor returns at once when it is
  // false. If the write raises, the editor stays open with its text.
  if (write) WriteEditor();
  editorMode_ = false;
  editorText_.clear();
  editorCaret_ = 0;
  editorSelected_ = false;
  editorModified_ = false;
  editorUndo_.Forget();
}

void TDBGrid::SetEditorMode(bool b) {
  if (b)
    OpenEditor(true);
  else
    CloseEditor(true);
}

void TDBGrid::WriteEditor() {
  // Unchanged text is not written, so opening a cell with F2 and closing it again leaves the row
  // out of edit.
  if (!editorMode_ || !editorModified_) return;
  TField* f = SelectedField();
  if (!f) return;
  SelfChange guard(selfChange_);
  BeginEditing();
  f->SetText(editorText_);
  // Cleared only after SetText has returned, so text the field refuses by raising still counts as
  // unsaved.
  editorModified_ = false;
}

// Puts the data set into edit (an empty one into insert) before the first change of a cell.
void TDBGrid::BeginEditing() {
  TDataSet* ds = DataSet();
  if (Editing(*ds)) return;
  SelfChange guard(selfChange_);
  ds->Edit();
}

// A data set that refuses the edit (BeforeEdit raising) leaves the cell as it was.
void TDBGrid::BeginEditingOrCloseEditor() {
  try {
    BeginEditing();
  } catch (...) {
    CloseEditor(false);
    throw;
  }
}

void TDBGrid::EditText(const std::string& text, int caret) {
  if (text != editorText_) {
    // The last two values are positions that differ only when the whole text was selected: 5 and 0
    // for five selected characters, 3 and 3 for a plain caret at 3. EditorUndo tells the selection
    // from that.
    EditState before{editorText_, editorCaret_, editorSelected_ ? 0 : editorCaret_};
    BeginEditingOrCloseEditor();
    // Remembered only once the data set has accepted the edit, so a refused change leaves no undo
    // step behind.
    editorUndo_.Remember(std::move(before));
    editorModified_ = true;
  }
  editorText_ = text;
  editorCaret_ = std::clamp(caret, 0, CharCount(text));
  editorSelected_ = false;
}

// With the text selected the character replaces it, otherwise it goes in at the caret. The size
// limit counts characters, not bytes: in a String field of size 3, a fourth character after "abc"
// is ignored, but over a selected "abc" it is taken.
void TDBGrid::EditorChar(char32_t ch) {
  std::string base = editorSelected_ ? std::string() : editorText_;
  int at = editorSelected_ ? 0 : editorCaret_;
  TField* f = SelectedField();
  if (f && f->DataType() == FieldType::String && f->Size() > 0 && CharCount(base) >= f->Size()) {
    if (editorSelected_) editorSelected_ = false;
    return;
  }
  EditText(SpliceChars(base, at, 0, Utf8Encode(ch)), at + 1);
}

// "before" is Backspace, otherwise Delete. In "ação" with the caret at 3, Backspace gives "aço"
// with the caret at 2, and Delete gives "açã" with the caret still at 3. At the matching end of
// the text nothing changes.
void TDBGrid::EditorErase(bool before) {
  if (editorSelected_) {
    EditText(std::string(), 0);
    return;
  }
  if (before && editorCaret_ > 0)
    EditText(SpliceChars(editorText_, editorCaret_ - 1, 1, ""), editorCaret_ - 1);
  else if (!before && editorCaret_ < CharCount(editorText_))
    EditText(SpliceChars(editorText_, editorCaret_, 1, ""), editorCaret_);
}

// The cell keeps its edit: the row stays in edit with the text as it was before the change.
void TDBGrid::EditorUndo() {
  std::optional<EditState> before = editorUndo_.Back();
  if (!before) return;
  editorText_ = std::move(before->Text);
  editorCaret_ = before->Caret;
  editorSelected_ = before->Anchor != before->Caret;
}

void TDBGrid::EditorCaretKey(Word key) {
  editorSelected_ = false;
  switch (key) {
    case VK_LEFT: editorCaret_ = std::max(editorCaret_ - 1, 0); break;
    case VK_RIGHT: editorCaret_ = std::min(editorCaret_ + 1, CharCount(editorText_)); break;
    case VK_HOME: editorCaret_ = 0; break;
    case VK_END: editorCaret_ = CharCount(editorText_); break;
    default: break;
  }
}

void TDBGrid::MoveRow(int delta) {
  TDataSet* ds = DataSet();
  if (!link_->Active()) return;
  ClosePickList();
  // A new row nobody has touched is dropped when the user leaves it. editorModified_ is tested as
  // well, because typed text is not in the data set until WriteEditor runs.
  if (ds->State() == dsInsert && !ds->Modified() && !editorModified_) {
    CancelInsertAndGoTo(ds->RecNo() + delta);
    return;
  }
  const bool onLast = ds->RecNo() >= ds->RecordCount();
  // Down on the last row starts a new one, and so does Down in an empty data set, where both
  // numbers are 0. Without the right to modify, the current row stays.
  if (delta > 0 && onLast) {
    if (!CanModify()) return;
    BeginNewRow(true);
    return;
  }
  ds->MoveBy(delta);
}

// The rows below the inserted line move up one when it goes, so a line counted with it
// names a different row afterwards.
void TDBGrid::CancelInsertAndGoTo(int line) {
  TDataSet* ds = DataSet();
  const int inserted = ds->RecNo();
  CloseEditor(false);
  ds->Cancel();
  // With no rows left there is nowhere to go, and the clamp below would get an upper bound under
  // its lower one.
  if (ds->IsEmpty()) return;
  // With the inserted line at 3, a target of 4 becomes row 3 and a target of 2 stays 2. The
  // distance is then taken from RecNo as it stands after the Cancel.
  const int row = line > inserted ? line - 1 : line;
  ds->MoveBy(std::clamp(row, 1, ds->RecordCount()) - ds->RecNo());
}

void TDBGrid::MoveColumn(int delta) {
  int i = selectedIndex_;
  // Hidden columns are stepped over; when no visible one lies in that direction, the selection
  // stays where it is.
  do {
    i += delta;
  } while (i >= 0 && i < columns_.Count() && !columns_.Items(i)->Visible());
  if (i >= 0 && i < columns_.Count()) SetSelectedIndex(i);
}

int TDBGrid::EdgeColumn(bool first) const {
  const int n = columns_.Count();
  for (int k = 0; k < n; ++k) {
    int i = first ? k : n - 1 - k;
    if (columns_.Items(i)->Visible()) return i;
  }
  return -1;
}

void TDBGrid::BeginNewRow(bool append) {
  TDataSet* ds = DataSet();
  ClosePickList();
  // The text is written before the new row exists, or it would land in that row.
  CloseEditor(true);
  if (append)
    ds->Append();
  else
    ds->Insert();
  // The data set may have declined to insert, and then the selected column is left alone.
  if (ds->State() == dsInsert) SetSelectedIndex(FirstEditableColumn());
}

int TDBGrid::FirstEditableColumn() const {
  for (int i = 0; i < columns_.Count(); ++i) {
    const TColumn* col = columns_.Items(i);
    const TField* f = col->Field();
    if (col->Visible() && f && !f->ReadOnly() && !col->ReadOnly()) return i;
  }
  return selectedIndex_;
}

// Tab moves across the cells, row by row; from the last cell of the last row (or the first of
// the first) it leaves the grid, so that the form's tab order goes on.
bool TDBGrid::TabWithin(bool forward) {
  TDataSet* ds = DataSet();
  // Going forward the edge is the last visible column, going back the first; until it is reached
  // Tab only changes the column.
  const int edge = EdgeColumn(!forward);
  if (selectedIndex_ != edge) {
    MoveColumn(forward ? 1 : -1);
    return true;
  }
  if (!link_->Active()) return false;
  const bool lastRow = forward ? ds->RecNo() >= ds->RecordCount() : ds->RecNo() <= 1;
  // False leaves the key unused for the form. Returning here also keeps MoveRow from appending a
  // row, as Down would on the last one.
  if (lastRow) return false;
  CloseEditor(true);
  const int rec = ds->RecNo();
  MoveRow(forward ? 1 : -1);
  // Tab enters the next row at its first visible column and Shift+Tab the previous row at its
  // last, but only if the row really changed.
  if (ds->RecNo() != rec) SetSelectedIndex(EdgeColumn(forward));
  return true;
}

void TDBGrid::DeleteRecord() {
  TDataSet* ds = DataSet();
  if (!CanModify() || ds->IsEmpty()) return;
  ClosePickList();
  // The question comes before the editor is closed, so that answering no leaves the typed text in
  // place.
  if (options_.Contains(dgConfirmDelete) &&
      MessageDlg(kDeleteRecordQuestion, mtConfirmation, mbYesNo) != mrYes)
    return;
  CloseEditor(false);
  // A row still being inserted is not stored yet, so it is cancelled rather than deleted.
  if (ds->State() == dsInsert)
    ds->Cancel();
  else
    ds->Delete();
}

void TDBGrid::CancelRow() {
  ClosePickList();
  CloseEditor(false);
  if (link_->Active() && Editing(*DataSet())) DataSet()->Cancel();
}

void TDBGrid::OpenPickList() {
  TColumn* col = SelectedColumn();
  if (!col || !col->ShowsPickButton() || !CanEditCell()) return;
  pickDropped_ = true;
  // Looks for the field's text, not the editor's. It is -1 when the list lacks that text; Up or
  // Down then goes to the first item, and Enter closes the list without writing.
  pickIndex_ = col->PickList().IndexOf(SelectedField()->Text());
}

void TDBGrid::ClosePickList() {
  pickDropped_ = false;
  pickIndex_ = -1;
}

void TDBGrid::ApplyPick(const std::string& text) {
  ClosePickList();
  if (!CanEditCell()) return;
  // The picked item replaces the whole cell, so typed text is dropped first; left open and
  // modified, the editor would later write over the pick.
  CloseEditor(false);
  SelfChange guard(selfChange_);
  BeginEditing();
  SelectedField()->SetText(text);
}

// Needs a selected column, which KeyDown checks. A key not listed here keeps its value, and
// KeyDown then handles it in the usual way with the list still open.
void TDBGrid::PickKey(Word& key, TShiftState shift) {
  const TStrings& list = SelectedColumn()->PickList();
  switch (key) {
    case VK_UP:
      if (shift.Contains(ssAlt))
        ClosePickList();
      else
        pickIndex_ = std::max(pickIndex_ - 1, 0);
      break;
    case VK_DOWN: pickIndex_ = std::min(pickIndex_ + 1, list.Count() - 1); break;
    case VK_RETURN:
      if (pickIndex_ >= 0)
        ApplyPick(list[pickIndex_]);
      else
        ClosePickList();
      break;
    case VK_ESCAPE:
    case VK_F4: ClosePickList(); break;
    default: return;
  }
  key = 0;
}

// A dropped pick list gets the key first, then the cell editor's undo, then the grid. Leaving the
// switch by break sets Key to 0, which marks it as used; return passes it on.
void TDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (pickDropped_ && SelectedColumn()) {
    PickKey(Key, Shift);
    if (Key == 0) return;
  }
  if (editorMode_ && Key == 'Z' && Shift == TShiftState{ssCtrl}) {
    EditorUndo();
    Key = 0;
    return;
  }
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool alt = Shift.Contains(ssAlt);
  TDataSet* ds = DataSet();
  switch (Key) {
    case VK_F4:
      OpenPickList();
      break;
    case VK_DOWN:
      if (alt)
        OpenPickList();
      else
        MoveRow(1);
      break;
    case VK_UP:
      if (!alt) MoveRow(-1);
      break;
    case VK_NEXT:
    case VK_PRIOR:
      // Pages go straight to the data set, so unlike Down they start no new row. The step is at
      // least 1, even when no whole row fits.
      if (link_->Active()) {
        ClosePickList();
        ds->MoveBy(Key == VK_NEXT ? std::max(VisibleRowCount(), 1) : -std::max(VisibleRowCount(), 1));
      }
      break;
    case VK_HOME:
    case VK_END:
      // Home and End move the caret in an open editor, go to the first or last record with Ctrl,
      // and otherwise select the outermost visible column.
      if (editorMode_ && !ctrl)
        EditorCaretKey(Key);
      else if (ctrl && link_->Active())
        Key == VK_HOME ? ds->First() : ds->Last();
      else
        SetSelectedIndex(EdgeColumn(Key == VK_HOME));
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (editorMode_)
        EditorCaretKey(Key);
      else
        MoveColumn(Key == VK_RIGHT ? 1 : -1);
      break;
    case VK_TAB:
      if (!options_.Contains(dgTabs) || ctrl || alt || !TabWithin(!Shift.Contains(ssShift))) return;
      break;
    case VK_ESCAPE: CancelRow(); break;
    case VK_INSERT:
      if (CanModify()) BeginNewRow(false);
      break;
    case VK_DELETE:
      if (ctrl) {
        DeleteRecord();
      } else if (CanEditCell()) {
        // On a closed cell this selects the whole text, so the erase empties the cell. In an open
        // editor it changes nothing, and Delete removes the selection or one character.
        OpenEditor(true);
        EditorErase(false);
      }
      break;
    case VK_RETURN:
      // Plain Enter stays unused here because KeyPress opens or closes the editor on it.
      if (!ctrl) return;
      if (SelectedColumn() && SelectedColumn()->ShowsEllipsis() && OnEditButtonClick) OnEditButtonClick(this);
      break;
    case VK_F2:
      if (editorMode_)
        CloseEditor(true);
      else
        OpenEditor(false);
      break;
    default: return;
  }
  Key = 0;
}

void TDBGrid::KeyPress(char32_t& Key) {
  if (Key == U'\r') {
    if (editorMode_)
      CloseEditor(true);
    else
      OpenEditor(true);
    return;
  }
  // A character that reaches the cell puts the row into edit even when it leaves the text as
  // it was: typing "2" over a stored 2 is an edit the user can confirm.
  if (Key == U'\b') {
    if (!CanEditCell()) return;
    OpenEditor(true);
    BeginEditingOrCloseEditor();
    EditorErase(true);
    return;
  }
  if (!IsTypedChar(Key) || !CanEditCell()) return;
  // In a closed cell this selects the old text and EditorChar replaces it; in an open one the
  // character goes in at the caret.
  OpenEditor(true);
  BeginEditingOrCloseEditor();
  EditorChar(Key);
}

void TDBGrid::DoExit() {
  ClosePickList();
  TDataSet* ds = DataSet();
  // Leaving an untouched new row drops it; otherwise the editor's text is written. The inherited
  // DoExit comes last, so OnExit handlers find the field up to date.
  if (link_->Active() && options_.Contains(dgCancelOnExit) && ds->State() == dsInsert &&
      !ds->Modified() && !editorModified_) {
    CloseEditor(false);
    ds->Cancel();
  } else {
    CloseEditor(true);
  }
  TWinControl::DoExit();
}

bool TDBGrid::UserSelectCell(std::string_view fieldName, int recNo) {
  return Application().UserInputAt(this, [&] {
    int index = columns_.IndexOfField(fieldName);
    if (index < 0) return false;
    TDataSet* ds = DataSet();
    // A recNo of 0 or less keeps the current row. The row changes before the column, so the editor
    // is settled while both still name the cell it belongs to.
    if (link_->Active() && recNo > 0 && recNo != ds->RecNo()) {
      ClosePickList();
      if (ds->State() == dsInsert && !ds->Modified() && !editorModified_) {
        // recNo was counted with the inserted line on screen, so it has to be converted once that
        // line is gone.
        CancelInsertAndGoTo(recNo);
      } else {
        CloseEditor(true);
        ds->MoveBy(std::min(recNo, ds->RecordCount()) - ds->RecNo());
      }
    }
    SetSelectedIndex(index);
    // Fires for a click on the cell already selected too, though OnColEnter does not.
    if (OnCellClick) OnCellClick(SelectedColumn());
    return true;
  });
}

// Narrower than this a column could no longer be caught by its border.
constexpr int kMinColumnWidth = 4;

bool TDBGrid::UserResizeColumn(std::string_view fieldName, int width) {
  const int index = columns_.IndexOfField(fieldName);
  if (!options_.Contains(dgColumnResize) || index < 0) return false;
  columns_.Items(index)->SetWidth(std::max(width, kMinColumnWidth));
  return true;
}

bool TDBGrid::UserMoveColumn(std::string_view fieldName, int to) {
  const int from = columns_.IndexOfField(fieldName);
  if (!options_.Contains(dgColumnResize) || from < 0 || to < 0 || to >= columns_.Count()) return false;
  const TColumn* selected = SelectedColumn();
  columns_.Move(from, to);
  // The selection follows its column: with C selected in A B C, moving A to 2 gives B C A and
  // index 1. It is set directly because the cell stays the same, so the editor remains open and no
  // column events fire.
  selectedIndex_ = std::max(columns_.IndexOf(selected), 0);
  return true;
}

bool TDBGrid::UserClickEditButton() {
  return Application().UserInputAt(this, [&] {
    TColumn* col = SelectedColumn();
    if (!col || !col->ShowsEllipsis()) return false;
    if (OnEditButtonClick) OnEditButtonClick(this);
    return true;
  });
}

bool TDBGrid::UserChoosePick(const std::string& item) {
  return Application().UserInputAt(this, [&] {
    TColumn* col = SelectedColumn();
    if (!col || !CanEditCell()) return false;
    int index = col->PickList().IndexOf(item);
    if (index < 0) return false;
    // Writes the text as the list holds it, not as the caller passed it.
    ApplyPick(col->PickList()[index]);
    return true;
  });
}

TCanvas& TDBGrid::Canvas() {
  // During Paint or ShownTexts this is the canvas being drawn on, which lets OnDrawColumnCell
  // handlers use Canvas(). At other times a recording canvas, made on first use, takes the calls.
  if (paintCanvas_) return *paintCanvas_;
  if (!idleCanvas_) idleCanvas_ = std::make_unique<TRecordingCanvas>();
  return *idleCanvas_;
}

void TDBGrid::Paint(TCanvas& canvas) {
  const CanvasInSlot painting(paintCanvas_, canvas);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
  if (options_.Contains(dgTitles)) PaintTitles(canvas);
  if (!link_->Active()) return;
  TDataSet* ds = DataSet();
  // The grid may have changed its size since the last data event, so the window is worked out
  // again before its lines are drawn.
  ScrollIntoView();
  const int rows = VisibleRowCount();
  for (int line = 1; line <= rows; ++line) {
    const int recNo = topRecNo_ + line - 1;
    if (recNo > ds->RecordCount()) break;
    // While it lives, the fields give the texts of record recNo. It ends with each pass of the
    // loop, before the next line takes its own record.
    TDataSet::DisplayRecord shown(*ds, recNo);
    PaintRow(canvas, line, recNo == ds->RecNo());
  }
  // Painted last so that the typed text covers the cell's stored one.
  if (editorMode_) PaintEditor(canvas);
}

// Runs the same drawing as the screen, OnDrawColumnCell included, on a recording canvas and reads
// the texts back. The result has one entry for each visible column, even one scrolled out of view;
// a record out of range gives an empty list.
std::vector<std::string> TDBGrid::ShownTexts(int recNo) {
  std::vector<std::string> texts;
  TDataSet* ds = DataSet();
  if (!link_->Active() || recNo < 1 || recNo > ds->RecordCount()) return texts;
  TRecordingCanvas canvas;
  const CanvasInSlot painting(paintCanvas_, canvas);
  TDataSet::DisplayRecord shown(*ds, recNo);
  for (int i = 0; i < columns_.Count(); ++i) {
    TColumn* col = columns_.Items(i);
    if (!col->Visible()) continue;
    const TRect r = Bounds(0, 0, col->Width(), defaultRowHeight_);
    canvas.Clear();
    canvas.Font().Assign(Font());
    canvas.Brush().SetColor(col->Color());
    if (defaultDrawing_) DefaultDrawColumnCell(r, i, col, {});
    if (OnDrawColumnCell) OnDrawColumnCell(this, r, i, col, {});
    // The last text after the last fill over the whole cell, wherever it starts (a right-
    // aligned text wider than its cell starts left of it).
    std::string text;
    for (const TCanvasOp& op : canvas.Ops()) {
      const bool covers = op.Rect.Left <= r.Left && op.Rect.Top <= r.Top && op.Rect.Right >= r.Right &&
                          op.Rect.Bottom >= r.Bottom;
      // If the default drawing writes "1,50" and a handler then fills the cell and writes "Pago",
      // the fill clears the first text and "Pago" is the result. A TextRect over the whole cell
      // clears and then sets its own text, so the order of these two lines matters.
      if ((op.Kind == TCanvasOpKind::FillRect || op.Kind == TCanvasOpKind::TextRect) && covers) text.clear();
      if (op.Kind == TCanvasOpKind::TextOut || op.Kind == TCanvasOpKind::TextRect) text = op.Text;
    }
    // Drops blanks at both ends: in "  12 " first is 2 and the last non-blank is 3, which leaves
    // two characters. A text of blanks alone becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    texts.push_back(first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1));
  }
  return texts;
}

void TDBGrid::PaintTitles(TCanvas& canvas) {
  if (options_.Contains(dgIndicator)) {
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(Bounds(0, 0, kIndicatorWidth, defaultRowHeight_));
  }
  for (int i = leftCol_; i < columns_.Count(); ++i) {
    TColumn* col = columns_.Items(i);
    if (!col->Visible()) continue;
    TRect r = CellRect(0, i);
    if (r.Left >= ClientRect().Right) break;
    canvas.Brush().SetColor(col->Title().Color());
    canvas.Font().Assign(titleFont_);
    std::string caption = col->Title().Caption();
    // Right-aligned text ends 2 pixels inside the cell: with the edge at 100 and a text 30 wide it
    // starts at 68.
    int x = col->Title().Alignment() == taRightJustify ? r.Right - canvas.TextWidth(caption) - 2 : r.Left + 2;
    canvas.TextRect(r, x, r.Top + 2, caption);
  }
}

void TDBGrid::PaintRow(TCanvas& canvas, int line, bool current) {
  const bool focused = Focused();
  const bool showSelection = focused || options_.Contains(dgAlwaysShowSelection);
  if (options_.Contains(dgIndicator)) {
    TRect r = Bounds(0, CellRect(line, 0).Top, kIndicatorWidth, defaultRowHeight_);
    canvas.Brush().SetColor(clBtnFace);
    canvas.Font().Assign(Font());
    canvas.FillRect(r);
    if (current) {
      TDataSetState st = DataSet()->State();
      canvas.TextOut(r.Left + 1, r.Top + 2, st == dsInsert ? "*" : st == dsEdit ? "I" : ">");
    }
  }
  for (int i = leftCol_; i < columns_.Count(); ++i) {
    TColumn* col = columns_.Items(i);
    if (!col->Visible()) continue;
    TRect r = CellRect(line, i);
    if (r.Left >= ClientRect().Right) break;
    const bool currentCell = current && i == selectedIndex_;
    TGridDrawState state;
    // dgRowSelect marks the whole current row as selected, while gdFocused below goes to the
    // selected cell alone, and only when the grid has the focus.
    if (current && (currentCell || options_.Contains(dgRowSelect)) && showSelection) state.Include(gdSelected);
    if (currentCell && focused) state.Include(gdFocused);
    // Set afresh for each cell, because the highlight colour or a handler may have changed the
    // font for the cell before.
    canvas.Font().Assign(Font());
    if (state.Contains(gdSelected)) {
      canvas.Brush().SetColor(clHighlight);
      canvas.Font().SetColor(clHighlightText);
    } else {
      canvas.Brush().SetColor(col->Color());
    }
    if (defaultDrawing_) DefaultDrawColumnCell(r, i, col, state);
    // Comes after the default drawing so that a handler can paint over it; with default drawing
    // off, the handler alone fills the cell.
    if (OnDrawColumnCell) OnDrawColumnCell(this, r, i, col, state);
  }
}

// Index and state are not used: the caller has already put the matching font and brush on the
// canvas. A handler can therefore change the colours and call this to draw the text with them.
void TDBGrid::DefaultDrawColumnCell(const TRect& rect, int, TColumn* column, TGridDrawState) {
  TCanvas& canvas = Canvas();
  TField* f = column ? column->Field() : nullptr;
  std::string text = f ? f->DisplayText() : std::string();
  int x = column && column->Alignment() == taRightJustify ? rect.Right - canvas.TextWidth(text) - 2
                                                          : rect.Left + 2;
  canvas.TextRect(rect, x, rect.Top + 2, text);
}

void TDBGrid::PaintEditor(TCanvas& canvas) {
  const int line = Row();
  if (line < 1 || line > VisibleRowCount()) return;
  TRect r = CellRect(line, selectedIndex_);
  canvas.Brush().SetColor(clWindow);
  canvas.Font().Assign(Font());
  canvas.TextRect(r, r.Left + 2, r.Top + 2, editorText_);
}

}  // namespace mac
