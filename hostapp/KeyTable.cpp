/*
 * Works out which keys to tell the user about: StatusHints builds the status line from the state
 * at the moment of the call, while KeyList is the fixed list behind F1. The hints share
 * NavigatorOf, ToolButtonFor and TBtnPesquisa::ForEdit with the key handling in HostInput, but the
 * key names are plain text, so a host key changed there must be changed here by hand. Order
 * matters: the focused control's keys come first, then function keys, movement, other short cuts
 * and the host's own keys.
 */
#include "hostapp/KeyTable.h"

#include "host/BtnPesquisa.h"
#include "hostapp/HostInput.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp {

namespace {

const char* const kUpDown = "\xE2\x86\x91\xE2\x86\x93";        // ↑↓
const char* const kLeftRight = "\xE2\x86\x90\xE2\x86\x92";     // ←→
const char* const kOpenList = "F4/Alt+\xE2\x86\x93";           // F4/Alt+↓

std::vector<KeyHint> OpenListHints() { return {{kUpDown, "item"}, {"Enter", "escolhe"}, {"Esc", "fecha"}}; }

// What the screen says a key does on the control: nullopt when it leaves it to the control.
std::optional<std::string> Described(const TWinControl& c, Word key, TShiftState shift = {}) {
  return c.DescribeKey({key, shift});
}

// A key the control acts on by itself, unless the screen says it does nothing here.
void AddUnlessRefused(std::vector<KeyHint>& hints, const TWinControl& c, const KeyHint& hint, Word key,
                      TShiftState shift = {}) {
  // The screen has three answers: nullopt keeps the hint's own wording, an empty text drops the
  // hint, and any other text replaces the wording.
  const std::optional<std::string> said = Described(c, key, shift);
  if (said && said->empty()) return;
  hints.push_back({hint.Keys, said ? *said : hint.Action});
}

// A null data set counts as not editing, so callers need no test of their own.
bool Editing(const TDataSet* ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

std::vector<KeyHint> GridHints(const TDBGrid& grid) {
  // While the pick list is down, its keys replace all the hints of the cell.
  if (grid.PickListDropped()) return OpenListHints();
  std::vector<KeyHint> hints;
  const TColumn* column = grid.SelectedColumn();
  const TField* field = grid.SelectedField();
  const TDataSet* ds = grid.DataSet();
  // Each of these flags includes the one before it. So editable implies that ds is not null, which
  // the IsEmpty call below relies on.
  const bool open = ds && ds->Active();
  const bool editable = open && grid.Options().Contains(dgEditing) && !grid.ReadOnly();
  const bool cellEditable = editable && field && !field->ReadOnly();
  // The ellipsis, and F9 where the screen gives it the same meaning.
  const std::optional<std::string> f9 = Described(grid, VK_F9);
  if (column && column->ShowsEllipsis()) {
    // With no description from the screen the action shows as an ellipsis. An empty description
    // drops the Ctrl+Enter hint, and the F9 hint with it.
    const std::string action = Described(grid, VK_RETURN, {ssCtrl}).value_or("\xE2\x80\xA6");
    if (!action.empty()) {
      // Two keys with the same meaning share one hint, which saves room; with different texts each
      // gets its own.
      const bool sameF9 = f9 && *f9 == action;
      hints.push_back({sameF9 ? "F9/Ctrl+Enter(^J)" : "Ctrl+Enter(^J)", action});
      if (f9 && !f9->empty() && !sameF9) hints.push_back({"F9", *f9});
    }
  } else if (f9 && !f9->empty()) {
    hints.push_back({"F9", *f9});
  }
  if (column && column->ShowsPickButton() && cellEditable) hints.push_back({kOpenList, "lista"});
  // Reads "grava" while the cell's editor is open and "edita" before that, unless the screen has
  // its own text.
  if (cellEditable) AddUnlessRefused(hints, grid, {"Enter", grid.EditorMode() ? "grava" : "edita"}, VK_RETURN);
  // Esc stays listed after the editor closes as long as the record is still being edited or
  // inserted.
  if (grid.EditorMode() || Editing(ds)) hints.push_back({"Esc", "cancela"});
  // Needs an editable grid but not an editable cell, so a read-only column still offers Ins.
  if (editable) AddUnlessRefused(hints, grid, {"Ins", "inclui"}, VK_INSERT);
  if (editable && !ds->IsEmpty()) AddUnlessRefused(hints, grid, {"Ctrl+Del(^D)", "exclui"}, VK_DELETE, {ssCtrl});
  return hints;
}

// The first type that matches decides, so a type derived from one tested here has to be tested
// before it.
std::vector<KeyHint> ControlHints(const TWinControl* focus) {
  if (!focus) return {};
  if (const auto* grid = dynamic_cast<const TDBGrid*>(focus)) return GridHints(*grid);
  if (const auto* combo = dynamic_cast<const TComboBox*>(focus)) {
    if (combo->DroppedDown()) return OpenListHints();
    return {{kOpenList, "lista"}, {kUpDown, "item"}};
  }
  if (dynamic_cast<const TPageControl*>(focus)) return {{std::string(kLeftRight) + "/Ctrl+Tab(F6)", "página"}};
  if (dynamic_cast<const TCustomEdit*>(focus)) {
    // The same lookup that F2 uses in HostInput, so the hint appears where the key has a button to
    // press.
    if (TBtnPesquisa::ForEdit(focus)) return {{"F2", "Pesquisar"}};
    return {};
  }
  if (dynamic_cast<const TButton*>(focus)) return {{"Enter/Espaço", "aciona"}};
  return {};
}

// The usable menu items of the form that have a short cut ("F5 Verificar").
void CollectShortCuts(const TMenuItem& parent, std::vector<KeyHint>& out) {
  for (const TMenuItem* item : parent.ItemList()) {
    // A hidden item takes its whole submenu with it. A visible item that is not usable loses only
    // its own hint, and its children are still visited.
    if (!item->Visible()) continue;
    if (item->ShortCut().Key != 0 && item->Usable()) out.push_back({KeyName(item->ShortCut()), StripHotKey(item->Caption())});
    CollectShortCuts(*item, out);
  }
}

// Whether the focus lies on a page of a page control, where Ctrl+Tab steps the pages.
bool OnAPage(const TWinControl* focus) {
  // Starts at the parent because a focused page control already gets a Ctrl+Tab hint from
  // ControlHints; counting itself would list the key twice.
  for (const TWinControl* c = focus ? focus->Parent() : nullptr; c; c = c->Parent())
    if (dynamic_cast<const TPageControl*>(c)) return true;
  return false;
}

bool HasToolButton(const TForm& form) {
  // Only a to z are tried, so a label that starts with a digit or an accented letter does not
  // count.
  for (char32_t letter = U'a'; letter <= U'z'; ++letter)
    if (ToolButtonFor(form, letter)) return true;
  return false;
}

}  // namespace

std::vector<KeyHint> StatusHints(const TForm* active, const TWinControl* focus) {
  std::vector<KeyHint> hints = ControlHints(focus);
  // The screen's own commands sit on function keys; the tools beside it (Ctrl+letter) come
  // after the navigator and the pages, so that adding a tool never hides how to move.
  std::vector<KeyHint> tools;
  if (active && active->Menu()) {
    std::vector<KeyHint> shortCuts;
    CollectShortCuts(active->Menu()->Items(), shortCuts);
    // Searching back from position 0 can match only at the start, so this asks whether the key's
    // name begins with F: F5 joins the hints now, while Ctrl+letter waits in tools.
    for (KeyHint& hint : shortCuts) (hint.Keys.rfind("F", 0) == 0 ? hints : tools).push_back(std::move(hint));
  }
  // One enabled direction is enough, so the hint stays when only the next record can be reached.
  if (const TDBNavigator* navigator = active ? NavigatorOf(*active) : nullptr;
      navigator && (navigator->ButtonEnabled(nbPrior) || navigator->ButtonEnabled(nbNext)))
    hints.push_back({"Alt+PgUp/PgDn", "registro"});
  if (OnAPage(focus)) hints.push_back({"Ctrl+Tab(F6)", "página"});
  hints.insert(hints.end(), tools.begin(), tools.end());
  // LeaveHost refuses under a modal form, so Ctrl+Q is not offered there, nor is the menu. With no
  // active form both are shown, but Ctrl+W is not, as there is nothing to close.
  const bool modal = active && active->Modal();
  if (active && HasToolButton(*active)) hints.push_back({"Alt+letra", "botão"});
  if (!modal) hints.push_back({"F10(Esc 0)", "Menu"});
  if (active) hints.push_back({"Ctrl+W", "fecha"});
  if (!modal) hints.push_back({"Ctrl+Q", "sai"});
  return hints;
}

std::vector<KeyHint> MenuHints() {
  return {{kLeftRight, "menu"}, {kUpDown, "item"}, {"Enter/letra", "executa"}, {"Esc", "fecha"}};
}

KeyHint KeyListHint() { return {"F1", "Teclas"}; }

const std::vector<std::vector<KeyHint>>& KeyList() {
  // Built on the first call and kept, so the reference returned stays valid. Each inner list is
  // one line of the F1 text, and an empty action leaves its keys standing alone.
  static const std::vector<std::vector<KeyHint>> list{
      {{"Tab / Shift+Tab", "próximo / campo anterior"}},
      {{"F2", "pesquisa (campos com botão de pesquisa)"}},
      {{"F5", "verificar"}, {"F9 ou Ctrl+Enter", "proporção variável"}},
      {{"Enter", "edita / grava a célula"}, {"Esc", "cancela"}},
      {{"Insert", "inclui"}, {"Ctrl+Delete", "exclui a linha"}},
      {{"F4 ou Alt+\xE2\x86\x93", "abre a lista"}, {"\xE2\x86\x91\xE2\x86\x93 PgUp PgDn Home End", ""}},
      {{"Ctrl+Tab ou \xE2\x86\x90\xE2\x86\x92 nas abas", "troca a página"}},
      {{"Alt+PgUp / Alt+PgDn", "registro anterior / próximo"}},
      {{"Alt+Home / Alt+End", "primeiro / último registro"}},
      {{"F10", "menu"}, {"Alt+letra", "menu ou botão da barra"}},
      {{"Ctrl+W", "fecha a janela"}, {"Ctrl+Q", "sai"}},
  };
  return list;
}

// Hints on a line are joined by three spaces, so the last line reads "Ctrl+W: fecha a janela
// Ctrl+Q: sai". The device's note, if there is one, follows on a line of its own.
std::string KeyListText(const std::string& deviceNote) {
  std::string text;
  for (const std::vector<KeyHint>& line : KeyList()) {
    if (!text.empty()) text += "\n";
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) text += "   ";
      text += line[i].Action.empty() ? line[i].Keys : line[i].Keys + ": " + line[i].Action;
    }
  }
  return deviceNote.empty() ? text : text + "\n" + deviceNote;
}

// The box has one button, so its answer carries no choice and is dropped.
void ShowKeyList(const std::string& deviceNote) { MessageDlg(KeyListText(deviceNote), mtInformation, {mbOK}); }

}  // namespace mac::hostapp
