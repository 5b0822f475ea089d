#pragma once
// Data-aware controls that follow a data source: the data-bound text and the navigator.
#include <functional>
#include <string>

#include "platform/data/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sets.h"

namespace mac {

// Shows the display text of one field of the data source's current row.
class TDBText : public TGraphicControl {
public:
  explicit TDBText(TComponent* owner);
  ~TDBText() override;
  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
  const std::string& DataField() const { return dataField_; }
  void SetDataField(std::string f) { dataField_ = std::move(f); }
  // The bound field, or null when unbound, inactive or absent.
  TField* Field() const;
  // The field's display text; empty when there is no field.
  std::string Text() const;
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }

private:
  TDataLink link_;
  std::string dataField_;
  TAlignment alignment_ = taLeftJustify;
};

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
                    nbCancel, nbRefresh };
using TNavButtonSet = TSet<TNavigateBtn>;
inline constexpr TNavButtonSet kAllNavButtons{nbFirst, nbPrior, nbNext, nbLast, nbInsert,
                                              nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};

// "First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh";
// ParseNavigateBtn reads them without regard to case.
const char* NavigateBtnName(TNavigateBtn b);
bool ParseNavigateBtn(std::string_view name, TNavigateBtn& out);

// Record buttons enabled by the position of the current row and the state of the data set.
// It does not take the focus on a click.
class TDBNavigator : public TWinControl {
public:
  explicit TDBNavigator(TComponent* owner);
  ~TDBNavigator() override;
  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
  TNavButtonSet VisibleButtons() const { return visibleButtons_; }
  void SetVisibleButtons(TNavButtonSet s) { visibleButtons_ = s; }
  bool ConfirmDelete() const { return confirmDelete_; }
  void SetConfirmDelete(bool b) { confirmDelete_ = b; }
  // Hints per button (empty: the default hints).
  const std::vector<std::string>& Hints() const { return hints_; }
  void SetHints(std::vector<std::string> h) { hints_ = std::move(h); }
  std::string ButtonHint(TNavigateBtn b) const;

  // Visible and usable now: First/Prior off the first row, Next/Last off the last row,
  // Insert on an open data set, Delete and Edit on a row in browse, Post/Cancel while editing.
  // Refresh is never usable: a client data set has nothing to read again from.
  bool ButtonEnabled(TNavigateBtn b) const;
  // Runs the button's action when it is enabled (Delete asks first with ConfirmDelete),
  // then OnClick; returns whether it ran.
  bool BtnClick(TNavigateBtn b);
  // The user clicks a button (the focus stays where it is), as one input event.
  bool UserClick(TNavigateBtn b);

  std::function<void(TObject* Sender, TNavigateBtn Button)> BeforeAction;
  std::function<void(TObject* Sender, TNavigateBtn Button)> OnClick;

private:
  TDataLink link_;
  TNavButtonSet visibleButtons_ = kAllNavButtons;
  bool confirmDelete_ = true;
  std::vector<std::string> hints_;
};

// The question the grid and the navigator ask before deleting a row.
inline constexpr const char* kDeleteRecordQuestion = "Excluir registro?";

}  // namespace mac
