/*
 * Binds a text control and a set of record buttons to the data set behind a data link. Neither
 * keeps a copy of the data set's state, so text and button states are worked out again on each
 * call. A user's click passes from UserClick, which first asks the application whether input is
 * accepted, to BtnClick, which tests ButtonEnabled, calls BeforeAction, runs the data set
 * operation and then fires OnClick.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace mac {
namespace {

// Indexed by the value of TNavigateBtn, like kNavHints below, so both must keep the order of the
// enum: nbDelete is 5 and gives "Delete".
constexpr const char* kNavNames[] = {"First", "Prior", "Next",   "Last",   "Insert",
                                     "Delete", "Edit", "Post", "Cancel", "Refresh"};
constexpr const char* kNavHints[] = {"Primeiro registro", "Registro anterior", "Próximo registro",
                                     "Último registro",   "Inserir registro",  "Excluir registro",
                                     "Editar registro",   "Gravar registro",   "Cancelar edição",
                                     "Atualizar dados"};

}  // namespace

TDBText::TDBText(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

TDBText::~TDBText() = default;

TField* TDBText::Field() const {
  TDataSet* ds = link_.DataSet();
  return ds && link_.Active() ? ds->FindField(dataField_) : nullptr;
}

std::string TDBText::Text() const {
  TField* f = Field();
  return f ? f->DisplayText() : std::string();
}

const char* NavigateBtnName(TNavigateBtn b) { return kNavNames[static_cast<int>(b)]; }

bool ParseNavigateBtn(std::string_view name, TNavigateBtn& out) {
  // The bound relies on nbRefresh being the last enumerator. Without a match, out keeps its old
  // value.
  for (int i = 0; i <= static_cast<int>(nbRefresh); ++i)
    if (SameText(kNavNames[i], name)) {
      out = static_cast<TNavigateBtn>(i);
      return true;
    }
  return false;
}

TDBNavigator::TDBNavigator(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 240, 25); }

TDBNavigator::~TDBNavigator() = default;

std::string TDBNavigator::ButtonHint(TNavigateBtn b) const {
  auto i = static_cast<std::size_t>(b);
  // The list may be shorter than the buttons: with two hints set, nbNext (2) takes its default.
  if (i < hints_.size() && !hints_[i].empty()) return hints_[i];
  return kNavHints[i];
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn b) const {
  if (!visibleButtons_.Contains(b) || !link_.Active()) return false;
  const TDataSet& ds = *link_.DataSet();
  const bool editing = ds.State() == dsEdit || ds.State() == dsInsert;
  switch (b) {
    case nbFirst:
    // RecNo counts from 1, so on record 1 of 1 all four movement buttons are off.
    case nbPrior: return ds.RecNo() > 1;
    case nbNext:
    case nbLast: return ds.RecNo() < ds.RecordCount();
    case nbInsert: return true;
    case nbDelete:
    case nbEdit: return !editing && !ds.IsEmpty();
    case nbPost:
    case nbCancel: return editing;
    case nbRefresh: return false;
  }
  return false;
}

bool TDBNavigator::BtnClick(TNavigateBtn b) {
  if (!ButtonEnabled(b)) return false;
  if (BeforeAction) BeforeAction(this, b);
  TDataSet& ds = *link_.DataSet();
  switch (b) {
    case nbFirst: ds.First(); break;
    case nbPrior: ds.Prior(); break;
    case nbNext: ds.Next(); break;
    case nbLast: ds.Last(); break;
    case nbInsert: ds.Insert(); break;
    case nbDelete:
      // Declining returns before OnClick, although BeforeAction has already run.
      if (confirmDelete_ && MessageDlg(kDeleteRecordQuestion, mtConfirmation, mbYesNo) != mrYes)
        return false;
      ds.Delete();
      break;
    case nbEdit: ds.Edit(); break;
    case nbPost: ds.Post(); break;
    case nbCancel: ds.Cancel(); break;
    case nbRefresh: break;
  }
  if (OnClick) OnClick(this, b);
  return true;
}

bool TDBNavigator::UserClick(TNavigateBtn b) {
  if (!Application().AcceptsUserInput(this)) return false;
  bool ran = false;
  Application().RunEvent([&] { ran = BtnClick(b); });
  return ran;
}

}  // namespace mac
