#include "hostapp/tui/StatusLine.h"

#include <vector>

#include "host/BtnPesquisa.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::tui {

namespace {

void Join(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty()) out += "  ";
  out += part;
}

std::string GridKeys(const TDBGrid& grid) {
  std::string keys;
  if (grid.PickListDropped()) return "\xE2\x86\x91\xE2\x86\x93 item  Enter escolhe  Esc fecha";
  const TColumn* column = grid.SelectedColumn();
  const bool editable = grid.Options().Contains(dgEditing) && !grid.ReadOnly();
  if (column && column->ShowsEllipsis()) Join(keys, "F9/Ctrl+Enter(^J) \xE2\x80\xA6");
  if (column && column->ShowsPickButton()) Join(keys, "Alt+\xE2\x86\x93(Esc \xE2\x86\x93) lista");
  if (editable) Join(keys, grid.EditorMode() ? "Enter grava" : "Enter edita");
  if (editable) Join(keys, "Ins inclui  Ctrl+Del(^D) exclui  Esc cancela");
  return keys;
}

std::string ControlKeys(const TWinControl* focus) {
  if (!focus) return {};
  if (const auto* grid = dynamic_cast<const TDBGrid*>(focus)) return GridKeys(*grid);
  if (const auto* combo = dynamic_cast<const TComboBox*>(focus)) {
    if (combo->DroppedDown()) return "\xE2\x86\x91\xE2\x86\x93 item  Enter escolhe  Esc fecha";
    return "F4/Alt+\xE2\x86\x93(Esc \xE2\x86\x93) lista  \xE2\x86\x91\xE2\x86\x93 item";
  }
  if (dynamic_cast<const TPageControl*>(focus)) return "\xE2\x86\x90\xE2\x86\x92/Ctrl+Tab página";
  if (dynamic_cast<const TCustomEdit*>(focus)) {
    if (TBtnPesquisa::ForEdit(focus)) return "F2 Pesquisar";
    return {};
  }
  if (dynamic_cast<const TButton*>(focus)) return "Enter/Espaço aciona";
  return {};
}

// The usable menu items of the form that have a short cut ("F5 Verificar").
void CollectShortCuts(const TMenuItem& parent, std::string& out) {
  for (const TMenuItem* item : parent.ItemList()) {
    if (!item->Visible()) continue;
    if (item->ShortCut().Key != 0 && item->Usable()) Join(out, KeyName(item->ShortCut()) + " " + StripHotKey(item->Caption()));
    CollectShortCuts(*item, out);
  }
}

}  // namespace

std::string StatusText(const TForm* active, const TWinControl* focus) {
  std::string text = ControlKeys(focus);
  if (active && active->Menu()) CollectShortCuts(active->Menu()->Items(), text);
  if (!active || !active->Modal()) Join(text, "F10(Esc 0) Menu");
  Join(text, "F1 Teclas");
  if (active) Join(text, "Alt+letra botão  Ctrl+W fecha");
  if (!active || !active->Modal()) Join(text, "Ctrl+Q sai");
  return text;
}

std::string MenuStatusText() {
  return "\xE2\x86\x90\xE2\x86\x92 menu  \xE2\x86\x91\xE2\x86\x93 item  Enter/letra executa  Esc fecha";
}

}  // namespace mac::hostapp::tui
