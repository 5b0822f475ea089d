#pragma once
// The data grid: columns over the fields of a data source, an in-place cell editor kept as
// grid state, a pick list per column, an ellipsis button, and a draw event per data cell.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EditUndo.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Sets.h"
#include "platform/ui/Strings.h"

namespace mac {

enum TDBGridOption { dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
                     dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection,
                     dgConfirmDelete, dgCancelOnExit, dgMultiSelect };
using TDBGridOptions = TSet<TDBGridOption>;
inline constexpr TDBGridOptions kDefaultGridOptions{dgEditing, dgTitles, dgIndicator,
                                                    dgColumnResize, dgColLines, dgRowLines,
                                                    dgTabs, dgConfirmDelete, dgCancelOnExit};

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

// cbsAuto shows a drop-down button where the column has a pick list, nothing elsewhere.
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

class TDBGrid;
class TColumn;

class TColumnTitle {
public:
  explicit TColumnTitle(TColumn& column) : column_(column) {}
  // The set caption, else the field's display label, else the field name.
  std::string Caption() const;
  void SetCaption(std::string s) { caption_ = std::move(s); captionSet_ = true; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }

private:
  TColumn& column_;
  std::string caption_;
  bool captionSet_ = false;
  TAlignment alignment_ = taLeftJustify;
  TFont font_;
  TColor color_ = clBtnFace;
};

class TColumn {
public:
  explicit TColumn(TDBGrid& grid);
  TDBGrid& Grid() const { return grid_; }
  int Index() const;

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name) { fieldName_ = std::move(name); }
  // The field of that name in the grid's data set (without regard to case), or null.
  TField* Field() const;
  TColumnTitle& Title() { return title_; }
  const TColumnTitle& Title() const { return title_; }
  // The set width, else the grid's default for the field.
  int Width() const;
  void SetWidth(int w) { width_ = w; }
  TStrings& PickList() { return pickList_; }
  const TStrings& PickList() const { return pickList_; }
  TColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TColumnButtonStyle s) { buttonStyle_ = s; }
  // Whether the current cell of this column shows a drop-down button / an ellipsis button.
  bool ShowsPickButton() const;
  bool ShowsEllipsis() const { return buttonStyle_ == cbsEllipsis; }
  // The set alignment, else right for numbers and left for the rest.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a) { alignment_ = a; alignmentSet_ = true; }
  bool Visible() const { return visible_; }
  void SetVisible(bool b) { visible_ = b; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool b) { readOnly_ = b; }
  TColor Color() const;  // the grid's colour unless set
  void SetColor(TColor c) { color_ = c; colorSet_ = true; }

private:
  TDBGrid& grid_;
  std::string fieldName_;
  TColumnTitle title_;
  int width_ = -1;
  TStrings pickList_;
  TColumnButtonStyle buttonStyle_ = cbsAuto;
  TAlignment alignment_ = taLeftJustify;
  bool alignmentSet_ = false;
  bool visible_ = true;
  bool readOnly_ = false;
  TColor color_ = clWindow;
  bool colorSet_ = false;
};

// The grid's columns. While no column is added, the grid shows one column per visible field
// of its data set (rebuilt when the data set changes).
class TColumns {
public:
  explicit TColumns(TDBGrid& grid) : grid_(grid) {}
  TColumn* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TColumn* Items(int index) const;
  TColumn* operator[](int index) const { return Items(index); }
  void Clear();
  void Delete(int index);
  // Moves the column at from to the place to, the others closing up.
  void Move(int from, int to);
  int IndexOf(const TColumn* c) const;
  // Index of the first column bound to that field name (without regard to case), or -1.
  int IndexOfField(std::string_view fieldName) const;
  // True while the columns were made from the fields rather than added.
  bool Default() const { return default_; }

private:
  friend class TDBGrid;
  void BuildDefault(TDataSet* ds);
  TDBGrid& grid_;
  std::vector<std::unique_ptr<TColumn>> items_;
  bool default_ = true;
};

using TDrawColumnCellEvent = std::function<void(TObject* Sender, const TRect& Rect, int DataCol,
                                                TColumn* Column, TGridDrawState State)>;

class TDBGrid : public TWinControl {
public:
  explicit TDBGrid(TComponent* owner);
  ~TDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;  // null when unbound
  TColumns& Columns() { return columns_; }
  const TColumns& Columns() const { return columns_; }
  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions o) { options_ = o; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool b) { readOnly_ = b; }
  TFont& TitleFont() { return titleFont_; }
  const TFont& TitleFont() const { return titleFont_; }
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool b) { defaultDrawing_ = b; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int h) { defaultRowHeight_ = h; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle b) { borderStyle_ = b; }

  // The selected column (index into Columns), its column and its field.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  TColumn* SelectedColumn() const;
  TField* SelectedField() const;
  void SetSelectedField(TField* f);

  // Rows on screen: data lines are numbered from 1 under the title line.
  int VisibleRowCount() const;
  // Record number shown on the first data line.
  int TopRecNo() const { return topRecNo_; }
  // The data line of the current row (1-based), 0 when the data set is closed or empty.
  int Row() const;
  // The data line showing a record (1-based), 0 when it is not on screen.
  int LineOfRecord(int recNo) const;
  int LeftCol() const { return leftCol_; }
  // The cell of a data line (1-based, 0 for the title line) and column index, in the grid's
  // client coordinates.
  TRect CellRect(int line, int column) const;
  int IndicatorWidth() const;

  // In-place editor, as grid state.
  bool EditorMode() const { return editorMode_; }
  // Opens the editor on the selected cell (when the cell may be edited) or closes it, writing
  // its text into the field first.
  void SetEditorMode(bool b);
  const std::string& EditorText() const { return editorText_; }
  int EditorCaret() const { return editorCaret_; }
  // The whole editor text is selected (the next character replaces it).
  bool EditorSelected() const { return editorSelected_; }
  bool EditorModified() const { return editorModified_; }

  // The pick list of the selected cell, as grid state (Alt+Down or F4 opens it).
  bool PickListDropped() const { return pickDropped_; }
  int PickListIndex() const { return pickIndex_; }
  void ClosePickList();

  // Paints titles and every visible data cell (default drawing unless DefaultDrawing is off),
  // calling OnDrawColumnCell once per visible data cell with that row's values in the fields.
  void Paint(TCanvas& canvas);
  // The canvas being painted on (inside Paint), else an idle recording canvas.
  TCanvas& Canvas();
  // What the record's row shows in each visible column, in the columns' order, painted as
  // Paint paints it (OnDrawColumnCell included) wherever the row is scrolled: the text left
  // visible in each cell, without its blanks. Empty for a record the grid does not hold.
  std::vector<std::string> ShownTexts(int recNo);
  void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);

  // User entry points. Each first gives the grid the focus through the focus engine, and does
  // nothing more when the focus went elsewhere.
  // A click on a cell: moves to the record (1-based; 0 stays on the current one) and selects
  // the field's column. Leaving an unmodified new row cancels it, an edited one is posted.
  bool UserSelectCell(std::string_view fieldName, int recNo);
  // A click on the ellipsis button of the current cell: OnEditButtonClick.
  bool UserClickEditButton();
  // Picks an entry of the selected column's pick list by its text; it is written with SetText.
  bool UserChoosePick(const std::string& item);
  // The user's drag of a title: its right border to a new width, or the title to another
  // column's place (the current cell moving with its column), the focus left where it is.
  // Only with dgColumnResize; false when refused.
  bool UserResizeColumn(std::string_view fieldName, int width);
  bool UserMoveColumn(std::string_view fieldName, int to);

  TDrawColumnCellEvent OnDrawColumnCell;
  TNotifyEvent OnEditButtonClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  std::function<void(TColumn* Column)> OnCellClick;

  bool FocusOnClick() const override { return true; }
  // Leaving the grid cancels an unmodified new row (dgCancelOnExit), else writes the editor.
  void DoExit() override;
  // Inside the border.
  TRect ClientRect() const override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  class Link;
  friend class Link;
  friend class TColumn;
  friend class TColumns;

  bool CanEditCell() const;
  bool CanModify() const;
  void OpenEditor(bool selectAll);
  void CloseEditor(bool write);
  void WriteEditor();
  void ReloadEditor();
  void BeginEditing();
  void BeginEditingOrCloseEditor();
  void EditText(const std::string& text, int caret);
  void EditorChar(char32_t ch);
  void EditorErase(bool before);
  void EditorCaretKey(Word key);
  void EditorUndo();
  void MoveRow(int delta);
  // Cancels the unmodified inserted row and moves to the row shown on that line beside it.
  void CancelInsertAndGoTo(int line);
  void MoveColumn(int delta);
  int EdgeColumn(bool first) const;
  // A new row (Insert, or Down past the last row) starts in its first editable column, where
  // the typing of its values begins.
  void BeginNewRow(bool append);
  int FirstEditableColumn() const;
  bool TabWithin(bool forward);
  void DeleteRecord();
  void CancelRow();
  void OpenPickList();
  void PickKey(Word& key, TShiftState shift);
  void ApplyPick(const std::string& text);
  void ScrollIntoView();
  void DataChanged(TDataEvent e, TField* field);
  bool FocusField(TField* field);
  int DefaultColumnWidth(const TField* f) const;
  void PaintTitles(TCanvas& canvas);
  void PaintRow(TCanvas& canvas, int line, bool current);
  void PaintEditor(TCanvas& canvas);

  std::unique_ptr<Link> link_;
  TColumns columns_;
  TDBGridOptions options_ = kDefaultGridOptions;
  bool readOnly_ = false;
  TFont titleFont_;
  bool defaultDrawing_ = true;
  int defaultRowHeight_ = 17;
  TBorderStyle borderStyle_ = bsSingle;
  int selectedIndex_ = 0;
  int topRecNo_ = 1;
  int leftCol_ = 0;
  bool editorMode_ = false;
  std::string editorText_;
  int editorCaret_ = 0;
  bool editorSelected_ = false;
  bool editorModified_ = false;
  EditUndo editorUndo_;
  bool selfChange_ = false;
  bool pickDropped_ = false;
  int pickIndex_ = -1;
  TCanvas* paintCanvas_ = nullptr;
  std::unique_ptr<TCanvas> idleCanvas_;
};

}  // namespace mac
