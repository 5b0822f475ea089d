/*
 * A click on a lookup button asks its before-handler, turns the data source's rows into display
 * texts, offers them in a pick list and moves the data set to the picked row. A shared list of
 * buttons, kept up by constructor and destructor, lets an edit find the button that serves it.
 */
#include "host/BtnPesquisa.h"

#include <algorithm>
#include <vector>

#include "host/StandardGlyphs.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace mac {

namespace {
// Every lookup button of the open screens, to find the one an edit's F2 presses.
std::vector<TBtnPesquisa*>& Buttons() {
  static std::vector<TBtnPesquisa*> buttons;
  return buttons;
}
}  // namespace

TBtnPesquisa::TBtnPesquisa(TComponent* owner) : TButtonFlat(owner) {
  SetGlyph(LookupGlyph());
  SetHint("Pesquisar");
  Buttons().push_back(this);
}

TBtnPesquisa::~TBtnPesquisa() {
  // Without this removal ForEdit would follow a pointer to a destroyed button.
  auto& buttons = Buttons();
  buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

TBtnPesquisa* TBtnPesquisa::ForEdit(const TWinControl* edit) {
  if (!edit) return nullptr;
  // If several buttons serve one edit, the earliest created that accepts input wins.
  for (TBtnPesquisa* b : Buttons())
    if (b->associate_ == edit && Application().AcceptsUserInput(b)) return b;
  return nullptr;
}

bool TBtnPesquisa::PressFor(const TWinControl* edit) {
  TBtnPesquisa* button = ForEdit(edit);
  return button && Application().ClickControl(button);
}

void TBtnPesquisa::Click() {
  TButtonFlat::Click();
  bool flag = true;
  if (OnBeforePesq) OnBeforePesq(this, flag);
  if (!flag) return;

  TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty()) {
    if (!emptyError_.empty()) MessageDlg(emptyError_, mtInformation, {mbOK});
    return;
  }

  std::vector<TField*> shown;
  std::vector<std::string> columns;
  for (TField* f : ds->Fields())
    if (f->Visible()) {
      shown.push_back(f);
      columns.push_back(f->DisplayLabel());
    }
  TPickRows rows;
  rows.reserve(static_cast<std::size_t>(ds->RecordCount()));
  for (int recNo = 1; recNo <= ds->RecordCount(); ++recNo) {
    // Record numbers start at 1, while picks start at 0.
    TDataSet::DisplayRecord row(*ds, recNo);
    std::vector<std::string> texts;
    texts.reserve(shown.size());
    for (TField* f : shown) texts.push_back(f->DisplayText());
    rows.push_back(std::move(texts));
  }

  const std::optional<int> picked = Dialogs().PickList(title_, columns, rows);
  if (!picked || *picked < 0 || *picked >= ds->RecordCount()) return;
  // MoveBy counts from the first row: pick 3 lands on record 4.
  ds->First();
  ds->MoveBy(*picked);
  if (OnAfterPesq) OnAfterPesq(this);
}

}  // namespace mac
