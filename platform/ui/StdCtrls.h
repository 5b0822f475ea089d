#pragma once
// Standard controls: label, edits (plain and masked), drop-down list, buttons.
#include <string>

#include "platform/text/EditMask.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EditUndo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Strings.h"

namespace mac {

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* owner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool b) { autoSize_ = b; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool b) { transparent_ = b; }
  // The control that a click on the label focuses.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* c) { focusControl_ = c; }
  void SetCaption(std::string s) override;

private:
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  bool transparent_ = false;
  TWinControl* focusControl_ = nullptr;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A one-line editor with a caret and a selection; positions count characters.
class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* owner);

  const std::string& Text() const { return text_; }
  // Fires OnChange when the text really changes.
  virtual void SetText(const std::string& text);
  int MaxLength() const { return maxLength_; }  // characters; 0 is no limit
  void SetMaxLength(int n);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool b) { readOnly_ = b; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool b) { autoSelect_ = b; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c) { charCase_ = c; }

  // Caret and selection, in characters. The selection runs from the anchor to the caret.
  int SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  int SelLength() const { return caret_ < anchor_ ? anchor_ - caret_ : caret_ - anchor_; }
  // Puts the caret there and empties the selection.
  void SetSelStart(int pos);
  // Selects that many characters from SelStart.
  void SetSelLength(int len);
  int CaretPos() const { return caret_; }
  void SelectAll();
  void ClearSelection();
  std::string SelText() const;
  // Replaces the selection by the text, as if typed, through the edit's input rules.
  void SetSelText(const std::string& s);
  // What the edit shows (the masked edit shows literals and blanks).
  virtual std::string DisplayText() const { return text_; }

  bool Modified() const { return modified_; }
  void SetModified(bool b) { modified_ = b; }
  // Back to the text, caret and selection before the last typed change (Ctrl+Z).
  void Undo();

  TNotifyEvent OnChange;

  void FocusReceived() override;
  bool FocusOnClick() const override { return true; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  virtual void Change();
  // The text after inserting ch at the caret (selection replaced); empty optional refuses it.
  // newCaret receives the caret position afterwards.
  virtual bool InsertChar(char32_t ch, std::string& newText, int& newCaret) const;
  // The text after deleting [from, from+count); newCaret as above.
  virtual std::string DeleteRange(int from, int count) const;
  // Stores a text made by editing (already through the input rules) and moves the caret.
  void StoreEdited(const std::string& text, int caret);
  // The text as the edit keeps it once assigned (the masked edit applies its mask).
  virtual std::string Normalize(const std::string& text) const;

private:
  std::string text_;
  int maxLength_ = 0;
  bool readOnly_ = false;
  bool autoSelect_ = true;
  TEditCharCase charCase_ = ecNormal;
  int Length() const;
  void MoveCaret(int pos, bool extend);
  int caret_ = 0;
  int anchor_ = 0;
  bool modified_ = false;
  EditUndo undo_;
};

class TEdit : public TCustomEdit {
public:
  using TCustomEdit::TCustomEdit;
};

// An edit whose typed and assigned text go through an edit mask ("mask;save-literals;blank").
// Text is the value as the mask stores it; DisplayText shows literals and blanks.
class TMaskEdit : public TCustomEdit {
public:
  explicit TMaskEdit(TComponent* owner);
  const std::string& EditMask() const { return maskText_; }
  void SetEditMask(const std::string& mask);
  std::string DisplayText() const override;
  bool IsMasked() const { return !mask_.Empty(); }
  // Every required position of the mask is filled (always true without a mask).
  bool Complete() const;

protected:
  bool InsertChar(char32_t ch, std::string& newText, int& newCaret) const override;
  std::string DeleteRange(int from, int count) const override;
  std::string Normalize(const std::string& text) const override;

private:
  std::string maskText_;
  mac::EditMask mask_;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A list of items of which one may be picked. With csDropDownList the text is the picked item
// or empty; with the other styles the user may also type a text. OnChange fires when the user
// picks another item or changes the typed text.
class TComboBox : public TWinControl {
public:
  explicit TComboBox(TComponent* owner);

  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s) { style_ = s; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);  // -1 picks none; by program, no OnChange
  std::string Text() const;
  // Picks the item equal to the text (without regard to case), or none.
  void SetText(const std::string& text);
  // Empties the items and the text.
  void Clear();
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h) { itemHeight_ = h; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int n) { dropDownCount_ = n; }

  // The open list, for front ends: its highlighted row moves with Up/Down, Enter picks it.
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool b);
  int HighlightIndex() const { return highlight_; }

  // The user picks an item by its text: a click into the combo box (focus engine), then the
  // pick. False when the combo box cannot take the focus, the focus went elsewhere, or no
  // item has that text.
  bool UserSelect(const std::string& item);
  // The user picks an item by index (the combo box has the focus already).
  void UserPick(int index);

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  bool FocusOnClick() const override { return true; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void DoExit() override;

private:
  void ItemsChanged();
  TStrings items_;
  TComboBoxStyle style_ = csDropDown;
  int itemIndex_ = -1;
  std::string editText_;  // the typed text of csDropDown
  int itemHeight_ = 13;
  int dropDownCount_ = 8;
  bool droppedDown_ = false;
  int highlight_ = -1;
};

// A push button that can take the focus; a click sets the form's ModalResult when it has one.
class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Default() const { return default_; }
  void SetDefault(bool b) { default_ = b; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool b) { cancel_ = b; }
  void Click() override;
  bool FocusOnClick() const override { return true; }

protected:
  // Space and Enter press the button.
  void KeyPress(char32_t& Key) override;

private:
  TModalResult modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

// A flat tool button that never takes the focus, so clicking it leaves the focus where it is.
class TSpeedButton : public TGraphicControl {
public:
  explicit TSpeedButton(TComponent* owner);
  bool Flat() const { return flat_; }
  void SetFlat(bool b) { flat_ = b; }
  // Buttons of one group index above 0 stay down one at a time.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int g) { groupIndex_ = g; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool b) { allowAllUp_ = b; }
  bool Down() const { return down_; }
  void SetDown(bool b);
  // Number of images side by side in the glyph (the disabled look is the second).
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n) { numGlyphs_ = n; }
  void Click() override;

private:
  bool flat_ = false;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool down_ = false;
  int numGlyphs_ = 1;
};

}  // namespace mac
