/*
 * Reads the state of components for scripts. The readers try one type after another with
 * dynamic_cast and give nullopt when none fits, so a caller can tell "no such state" from an empty
 * or false value. PaintCell works differently: it lets the grid paint into a recording canvas and
 * replays the recorded operations to find what remains in one cell.
 */
#include "hostapp/script/ControlState.h"

#include "platform/data/Field.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::script {
namespace {

// Edges may coincide, so a fill of exactly the cell's size covers it.
bool RectCovers(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
         outer.Bottom >= inner.Bottom;
}

}  // namespace

// The specific types come before TControl, whose plain caption would otherwise answer for edits,
// combo boxes and grids.
std::optional<std::string> TextOf(TComponent* c) {
  if (auto* edit = dynamic_cast<TCustomEdit*>(c)) return edit->Text();
  if (auto* combo = dynamic_cast<TComboBox*>(c)) return combo->Text();
  if (auto* dbText = dynamic_cast<TDBText*>(c)) return dbText->Text();
  if (auto* grid = dynamic_cast<TDBGrid*>(c)) {
    // An open editor holds what the user is typing, which takes precedence over the field's own
    // text.
    if (grid->EditorMode()) return grid->EditorText();
    TField* f = grid->SelectedField();
    // A grid without a selected field still has a text, the empty one, and not nullopt.
    return f ? f->Text() : std::string();
  }
  if (auto* field = dynamic_cast<TField*>(c)) return field->Text();
  if (auto* item = dynamic_cast<TMenuItem*>(c)) return StripHotKey(item->Caption());
  if (auto* control = dynamic_cast<TControl*>(c)) return control->Caption();
  return std::nullopt;
}

std::optional<bool> EnabledOf(TComponent* c, const std::string& part) {
  if (!part.empty()) {
    auto* nav = dynamic_cast<TDBNavigator*>(c);
    TNavigateBtn button;
    // A part makes sense only for a navigator; another component or an unknown button name gives
    // nullopt.
    if (!nav || !ParseNavigateBtn(part, button)) return std::nullopt;
    return nav->ButtonEnabled(button);
  }
  if (auto* item = dynamic_cast<TMenuItem*>(c)) {
    // Starts at the item itself and climbs to the root, so one disabled menu disables all that
    // lies below it.
    for (TMenuItem* i = item; i; i = i->Parent())
      if (!i->Enabled()) return false;
    return true;
  }
  if (auto* control = dynamic_cast<TControl*>(c)) return control->EnabledInParents();
  return std::nullopt;
}

std::optional<bool> CheckedOf(TComponent* c) {
  if (auto* item = dynamic_cast<TMenuItem*>(c)) return item->Checked();
  if (auto* button = dynamic_cast<TSpeedButton*>(c)) return button->Down();
  return std::nullopt;
}

std::optional<std::vector<std::string>> ItemsOf(TComponent* c, const std::string& part) {
  // A combo box has no parts, so naming one falls through to the grid test and ends in nullopt.
  if (auto* combo = dynamic_cast<TComboBox*>(c); combo && part.empty()) return combo->Items().List();
  auto* grid = dynamic_cast<TDBGrid*>(c);
  if (!grid) return std::nullopt;
  TColumn* column = nullptr;
  if (part.empty()) {
    column = grid->SelectedColumn();
  } else if (int index = grid->Columns().IndexOfField(part); index >= 0) {
    column = grid->Columns()[index];
  }
  if (!column) return std::nullopt;
  return column->PickList().List();
}

const char* StateName(TDataSetState s) {
  switch (s) {
    case dsInactive:
      return "inactive";
    case dsBrowse:
      return "browse";
    case dsEdit:
      return "edit";
    case dsInsert:
      return "insert";
  }
  return "unknown";
}

const char* AlignmentName(TextAlignment a) {
  switch (a) {
    case TextAlignment::Left:
      return "left";
    case TextAlignment::Right:
      return "right";
    case TextAlignment::None:
      return "none";
  }
  return "none";
}

DrawnCell PaintCell(TDBGrid& grid, int recNo, const std::string& fieldName) {
  DrawnCell cell;
  const int column = grid.Columns().IndexOfField(fieldName);
  const int line = recNo - grid.TopRecNo() + 1;
  TDataSet* ds = grid.DataSet();
  if (column < 0 || !ds || !ds->Active() || recNo > ds->RecordCount() || line < 1 ||
      line > grid.VisibleRowCount())
    return cell;
  cell.Shown = true;

  TRecordingCanvas canvas;
  grid.Paint(canvas);
  const TRect rect = grid.CellRect(line, column);
  const TCanvasOp* last = nullptr;
  for (const TCanvasOp& op : canvas.Ops()) {
    const bool covers = (op.Kind == TCanvasOpKind::FillRect || op.Kind == TCanvasOpKind::TextRect) &&
                        RectCovers(op.Rect, rect);
    // A covering fill hides what was drawn before it, so those texts are dropped. A covering
    // TextRect does both: it clears the earlier texts and may then add its own below.
    if (covers) cell.Texts.clear();
    const bool isText = op.Kind == TCanvasOpKind::TextOut || op.Kind == TCanvasOpKind::TextRect;
    // A text belongs to the cell in which its starting point lies.
    if (isText && rect.Contains({op.X, op.Y}) && !op.Text.empty()) {
      cell.Texts.push_back(op.Text);
      last = &op;
    }
  }
  // With several texts there is no single position to judge, and the alignment stays None.
  if (cell.Texts.size() == 1 && last) {
    const int leftGap = last->X - rect.Left;
    const int rightGap = rect.Right - (last->X + canvas.TextWidth(last->Text));
    // The smaller gap decides. In a cell from 100 to 200, a text 40 wide at 102 leaves gaps of 2
    // and 58 and counts as left; at 158 they are 58 and 2, so right. Equal gaps count as left.
    cell.Alignment = leftGap <= rightGap ? TextAlignment::Left : TextAlignment::Right;
  }
  return cell;
}

}  // namespace mac::hostapp::script
