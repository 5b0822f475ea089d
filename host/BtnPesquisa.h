#pragma once
// The lookup button beside an edit: offers the rows of its data source in a pick list and
// makes the picked row the current one.
#include <functional>
#include <string>

#include "host/ButtonFlat.h"
#include "platform/data/DataSource.h"

namespace mac {

class TBtnPesquisa : public TButtonFlat {
public:
  explicit TBtnPesquisa(TComponent* owner);
  ~TBtnPesquisa() override;

  // The edit the button serves; F2 in that edit presses the button (ForEdit).
  TWinControl* Associate() const { return associate_; }
  void SetAssociate(TWinControl* edit) { associate_ = edit; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string t) { title_ = std::move(t); }
  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* ds) { dataSource_ = ds; }
  const std::string& EmptyError() const { return emptyError_; }
  void SetEmptyError(std::string s) { emptyError_ = std::move(s); }

  // The lookup: OnBeforePesq (the flag starts true; a handler that sets it false ends the
  // lookup there); with no row to offer, EmptyError as an information message box (none when
  // it is empty text); else the pick list of the visible fields (their display labels and
  // display texts); a pick makes that row current and fires OnAfterPesq; a cancel does
  // nothing more.
  void Click() override;

  // The button serving the edit that the user could click now
  // (Application().AcceptsUserInput), or null: what F2 presses.
  static TBtnPesquisa* ForEdit(const TWinControl* edit);
  // F2 in an edit, for the front ends: clicks the edit's button as the user would; false
  // when no usable button serves it.
  static bool PressFor(const TWinControl* edit);

  std::function<void(TObject* Sender, bool& Flag)> OnBeforePesq;
  std::function<void(TObject* Sender)> OnAfterPesq;

private:
  TWinControl* associate_ = nullptr;
  std::string title_;
  TDataSource* dataSource_ = nullptr;
  std::string emptyError_;
};

}  // namespace mac
