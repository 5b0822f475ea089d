#include "hostapp/web/PastedText.h"

#include "platform/data/DataSet.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::web {

namespace {

void TypeLine(const std::string& line, const std::function<void(const InputEvent&)>& input) {
  for (const char32_t ch : Utf8Decode(line)) {
    if (ch == U'\t')
      input(KeyInput(VK_TAB));
    else if (ch >= 32)
      input(CharInput(ch));
  }
}

bool Editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

}  // namespace

std::vector<std::string> PastedLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

int TypePasted(const std::string& text, const std::function<void(const InputEvent&)>& input) {
  const std::vector<std::string> lines = PastedLines(text);
  TForm* form = Application().ActiveForm();
  auto* grid = form ? dynamic_cast<TDBGrid*>(form->ActiveControl()) : nullptr;
  TDataSet* ds = grid ? grid->DataSet() : nullptr;
  if (!ds || !ds->Active() || lines.size() == 1) {
    TypeLine(lines.front(), input);
    return 1;
  }
  int typed = 0;
  for (const std::string& line : lines) {
    TypeLine(line, input);
    ++typed;
    // Written and posted as moving off the row would, without adding a row after the last.
    input(KeyInput(VK_RETURN));
    const int row = ds->RecNo();
    const bool last = row >= ds->RecordCount() || typed == static_cast<int>(lines.size());
    if (last) {
      if (Editing(*ds)) Application().RunEvent([ds] { ds->Post(); });
      break;
    }
    input(KeyInput(VK_DOWN));
    // A refused row stays where it was, in edit, with its message shown.
    if (Application().ActiveForm() != form || Editing(*ds) || ds->RecNo() == row) break;
  }
  return typed;
}

}  // namespace mac::hostapp::web
