/*
 * Gives labels, edits, combo boxes and buttons their behaviour under keys, clicks and assignments
 * from code. In an edit, KeyDown and KeyPress ask DeleteRange or InsertChar for the new text,
 * which these compute without storing; StoreEdited then stores it, records the undo step and
 * reports the change. The masked edit replaces only the computing steps, so storing and undo stay
 * the same. In a combo box, choices from the list go through UserPick, which fires OnChange, while
 * SetItemIndex and SetText change the state silently. Positions and lengths count characters, not
 * UTF-8 bytes.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/text/Utf8.h"
#include "platform/ui/CharText.h"
#include "platform/ui/Forms.h"

namespace mac {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 0, kHeadlessLineHeight);
  SetParentColor(true);
}

void TLabel::SetCaption(std::string s) {
  TGraphicControl::SetCaption(std::move(s));
  // The width follows characters, not bytes: "Operação" has 8, so the label becomes 48 pixels wide
  // although the text takes 10 bytes.
  if (autoSize_)
    SetBounds(Left(), Top(), CharCount(Caption()) * kHeadlessCharWidth, kHeadlessLineHeight);
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

int TCustomEdit::Length() const { return CharCount(text_); }

std::string TCustomEdit::Normalize(const std::string& text) const {
  switch (charCase_) {
    case ecUpperCase: return UpperCase(text);
    case ecLowerCase: return LowerCase(text);
    case ecNormal: break;
  }
  return text;
}

// An assignment from outside ends the undo history, since the remembered states belong to the text
// being replaced. OnChange fires only when the normalized text differs from the stored one.
void TCustomEdit::SetText(const std::string& text) {
  undo_.Forget();
  std::string n = Normalize(text);
  // Done before the comparison, so that assigning an equal text still drops the selection and puts
  // the caret at the end.
  caret_ = anchor_ = CharCount(n);
  if (n == text_) return;
  text_ = std::move(n);
  caret_ = anchor_ = Length();
  Change();
}

// 0 means no limit, and a negative argument becomes 0. Text already stored is not shortened here.
void TCustomEdit::SetMaxLength(int n) { maxLength_ = std::max(n, 0); }

void TCustomEdit::SetSelStart(int pos) { caret_ = anchor_ = std::clamp(pos, 0, Length()); }

void TCustomEdit::SetSelLength(int len) {
  int start = SelStart();
  anchor_ = start;
  caret_ = std::clamp(start + len, 0, Length());
}

void TCustomEdit::SelectAll() {
  anchor_ = 0;
  caret_ = Length();
}

void TCustomEdit::ClearSelection() {
  if (readOnly_ || SelLength() == 0) return;
  int start = SelStart();
  StoreEdited(DeleteRange(start, SelLength()), start);
}

std::string TCustomEdit::SelText() const {
  return Utf8Substr(text_, static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

// Each character is typed through KeyPress, so read-only, the length limit and the mask apply as
// for the keyboard, and each one that changes the text is its own undo step.
void TCustomEdit::SetSelText(const std::string& s) {
  for (char32_t c : Utf8Decode(s)) {
    char32_t ch = c;
    KeyPress(ch);
  }
}

// Undo reaches back only to the moment the focus arrived. With autoSelect_ the whole text is
// selected, so the first typed character replaces it.
void TCustomEdit::FocusReceived() {
  undo_.Forget();
  if (autoSelect_) SelectAll();
}

// Writes the fields directly instead of calling StoreEdited, which would remember the undone text
// as a new step and make the next Ctrl+Z bring it back.
void TCustomEdit::Undo() {
  std::optional<EditState> before = undo_.Back();
  if (!before) return;
  text_ = std::move(before->Text);
  caret_ = before->Caret;
  anchor_ = before->Anchor;
  modified_ = true;
  Change();
}

// The anchor stays put when extending, so the selection grows or shrinks from it. Clamping lets
// callers pass caret_ - 1 at the start or caret_ + 1 at the end.
void TCustomEdit::MoveCaret(int pos, bool extend) {
  caret_ = std::clamp(pos, 0, Length());
  if (!extend) anchor_ = caret_;
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The shift state must be exactly Ctrl, so Ctrl+Shift+Z is not taken. The key is used up even in
  // a read-only edit.
  if (Key == 'Z' && Shift == TShiftState{ssCtrl}) {
    if (!readOnly_) Undo();
    Key = 0;
    return;
  }
  const bool extend = Shift.Contains(ssShift);
  switch (Key) {
    case VK_LEFT:
      // Without Shift a selection collapses to its edge instead of moving the caret by one: with
      // anchor 2 and caret 5, Left goes to 2 and Right to 5.
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(caret_ - 1, extend);
      break;
    case VK_RIGHT:
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart() + SelLength(), false);
      else
        MoveCaret(caret_ + 1, extend);
      break;
    case VK_HOME: MoveCaret(0, extend); break;
    case VK_END: MoveCaret(Length(), extend); break;
    case VK_DELETE:
      if (readOnly_) break;
      if (SelLength() > 0)
        ClearSelection();
      else if (caret_ < Length())
        StoreEdited(DeleteRange(caret_, 1), caret_);
      break;
    default: break;
  }
}

void TCustomEdit::KeyPress(char32_t& Key) {
  if (readOnly_) return;
  if (Key == U'\b') {
    // Backspace removes the selection if there is one, else the character before the caret: "abc"
    // with the caret at 2 becomes "ac" with the caret at 1.
    if (SelLength() > 0)
      ClearSelection();
    else if (caret_ > 0)
      StoreEdited(DeleteRange(caret_ - 1, 1), caret_ - 1);
    return;
  }
  if (!IsTypedChar(Key)) return;
  std::string text;
  int caret = 0;
  if (InsertChar(Key, text, caret)) StoreEdited(text, caret);
}

bool TCustomEdit::InsertChar(char32_t ch, std::string& newText, int& newCaret) const {
  int start = SelStart();
  // The selection is taken out before the length check, so a full edit still accepts a character
  // typed over selected text: with a limit of 5 and 2 of 5 characters selected, 3 remain and there
  // is room.
  std::string rest = DeleteRange(start, SelLength());
  if (maxLength_ > 0 && CharCount(rest) >= maxLength_) return false;
  newText = Normalize(SpliceChars(rest, start, 0, Utf8Encode(ch)));
  newCaret = start + 1;
  return true;
}

std::string TCustomEdit::DeleteRange(int from, int count) const { return SpliceChars(text_, from, count, ""); }

// The old text, caret and anchor must be remembered before they are overwritten, and the caret
// clamped after text_ is set, because Length() reads it. An unchanged text only moves the caret:
// no undo step, no modified flag, no OnChange.
void TCustomEdit::StoreEdited(const std::string& text, int caret) {
  bool changed = text != text_;
  if (changed) undo_.Remember({text_, caret_, anchor_});
  text_ = text;
  caret_ = anchor_ = std::clamp(caret, 0, Length());
  if (!changed) return;
  modified_ = true;
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TMaskEdit::SetEditMask(const std::string& mask) {
  maskText_ = mask;
  mask_ = mac::EditMask(mask);
  // Passes the present text through the new mask, which must be in place by then. This also clears
  // the undo history.
  SetText(Text());
}

// The letter case setting applies only without a mask; the length limit cuts the result either
// way.
std::string TMaskEdit::Normalize(const std::string& text) const {
  std::string n = mask_.Empty() ? TCustomEdit::Normalize(text) : mask_.Apply(text);
  if (MaxLength() > 0 && CharCount(n) > MaxLength())
    n = Utf8Substr(n, 0, static_cast<std::size_t>(MaxLength()));
  return n;
}

// A typed character goes through the mask at the caret: refused when no position takes it or
// the edit is full.
bool TMaskEdit::InsertChar(char32_t ch, std::string& newText, int& newCaret) const {
  if (mask_.Empty()) return TCustomEdit::InsertChar(ch, newText, newCaret);
  int start = SelStart();
  std::string rest = DeleteRange(start, SelLength());
  std::string candidate = Normalize(SpliceChars(rest, start, 0, Utf8Encode(ch)));
  // The mask may add characters of its own, so the caret moves by the growth: if 2 characters
  // become 4 with the caret at 2, it lands at 4. No growth means the character was refused or cut
  // off by the length limit.
  int grown = CharCount(candidate) - CharCount(rest);
  if (grown <= 0) return false;
  newText = candidate;
  newCaret = start + grown;
  return true;
}

// The remainder is fitted to the mask again. If that yields the same text as before, StoreEdited
// only moves the caret.
std::string TMaskEdit::DeleteRange(int from, int count) const {
  std::string rest = TCustomEdit::DeleteRange(from, count);
  return mask_.Empty() ? rest : Normalize(rest);
}

std::string TMaskEdit::DisplayText() const {
  return mask_.Empty() ? Text() : mask_.Display(Text());
}

bool TMaskEdit::Complete() const { return mask_.Empty() || mask_.Complete(Text()); }

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  items_.OnChange = [this] { ItemsChanged(); };
}

// An index past the end of a shortened list would be read out of range by Text(), so it falls back
// to -1. The edit text is kept.
void TComboBox::ItemsChanged() {
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  if (highlight_ >= items_.Count()) highlight_ = -1;
}

// An index outside the list means nothing picked and empties the text.
void TComboBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < items_.Count() ? index : -1;
  editText_ = itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
}

std::string TComboBox::Text() const {
  if (style_ == csDropDownList) return itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
  return editText_;
}

// A drop-down list can hold only its items, so an unknown text clears the choice; the other styles
// keep the text with index -1.
void TComboBox::SetText(const std::string& text) {
  int index = items_.IndexOf(text);
  if (style_ == csDropDownList) {
    SetItemIndex(index);
    return;
  }
  itemIndex_ = index;
  editText_ = text;
}

void TComboBox::Clear() {
  items_.Clear();
  itemIndex_ = -1;
  highlight_ = -1;
  editText_.clear();
}

void TComboBox::SetDroppedDown(bool b) {
  // Callers may close an already closed list freely: the events fire only on a real change.
  if (b == droppedDown_) return;
  droppedDown_ = b;
  if (b) {
    // With nothing picked the first item is offered, so that opening the list and pressing
    // Enter picks something rather than nothing.
    highlight_ = itemIndex_ >= 0 ? itemIndex_ : (items_.Count() > 0 ? 0 : -1);
    if (OnDropDown) OnDropDown(this);
  } else if (OnCloseUp) {
    OnCloseUp(this);
  }
}

// The list closes first, so OnCloseUp runs before OnChange and the index is checked against the
// items as that handler left them. An invalid index or the present item only closes the list.
void TComboBox::UserPick(int index) {
  SetDroppedDown(false);
  if (index < 0 || index >= items_.Count() || index == itemIndex_) return;
  SetItemIndex(index);
  if (OnChange) OnChange(this);
}

bool TComboBox::UserSelect(const std::string& item) {
  return Application().UserInputAt(this, [&] {
    // Looked up once the focus has arrived, as handlers run on the way may have changed the items.
    int index = items_.IndexOf(item);
    if (index < 0) return false;
    UserPick(index);
    return true;
  });
}

void TComboBox::KeyDown(Word& Key, TShiftState Shift) {
  const int last = items_.Count() - 1;
  if ((Key == VK_DOWN && Shift.Contains(ssAlt)) || Key == VK_F4) {
    SetDroppedDown(!droppedDown_);
    Key = 0;
    return;
  }
  // While the list is open the arrows move only the highlight; Enter picks it and Escape leaves
  // the choice alone. Other keys pass on with Key unchanged.
  if (droppedDown_) {
    switch (Key) {
      case VK_UP: highlight_ = std::max(highlight_ - 1, 0); break;
      case VK_DOWN: highlight_ = std::min(highlight_ + 1, last); break;
      case VK_RETURN: UserPick(highlight_); break;
      case VK_ESCAPE: SetDroppedDown(false); break;
      default: return;
    }
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_UP: UserPick(std::max(itemIndex_ - 1, 0)); break;
    // With nothing picked, -1 + 1 gives the first item; in an empty list last is -1, which
    // UserPick ignores.
    case VK_DOWN: UserPick(std::min(itemIndex_ + 1, last)); break;
    case VK_HOME: UserPick(0); break;
    case VK_END: UserPick(last); break;
    default: return;
  }
  Key = 0;
}

// With a drop-down list, a typed character picks the next item that starts with it; the other
// styles edit their text at its end.
void TComboBox::KeyPress(char32_t& Key) {
  if (style_ != csDropDownList) {
    std::string text = editText_;
    if (Key == U'\b' && !text.empty())
      text = SpliceChars(text, CharCount(text) - 1, 1, "");
    else if (IsTypedChar(Key))
      text += Utf8Encode(Key);
    if (text == editText_) return;
    editText_ = text;
    itemIndex_ = items_.IndexOf(text);
    if (OnChange) OnChange(this);
    return;
  }
  if (!IsTypedChar(Key)) return;
  const int n = items_.Count();
  for (int step = 1; step <= n; ++step) {
    // The search starts after the picked item and wraps round: with item 2 of 4 picked it tries 3,
    // 0, 1, 2. An empty list never enters the loop, so there is no division by zero.
    int i = (itemIndex_ + step + n) % n;
    std::vector<char32_t> chars = Utf8Decode(items_[i]);
    if (!chars.empty() && UpperChar(chars[0]) == UpperChar(Key)) {
      UserPick(i);
      return;
    }
  }
}

void TComboBox::DoExit() {
  SetDroppedDown(false);
  TWinControl::DoExit();
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::Click() {
  TWinControl::Click();
  // Read after the base click, so a result other than mrNone replaces whatever the form held, and
  // that ends its modal loop.
  if (modalResult_ == mrNone) return;
  if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
}

void TButton::KeyPress(char32_t& Key) {
  if (Key == U' ' || Key == U'\r') Click();
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::SetDown(bool b) {
  if (b == down_) return;
  down_ = b;
  // Pressing a button releases the others of its group under the same parent. Group 0 buttons are
  // independent.
  if (!b || groupIndex_ == 0 || !Parent()) return;
  for (TControl* c : Parent()->Controls())
    if (auto* other = dynamic_cast<TSpeedButton*>(c); other && other != this && other->groupIndex_ == groupIndex_)
      other->down_ = false;
}

void TSpeedButton::Click() {
  // The state changes before the base click runs. Without allowAllUp_ a click on the pressed
  // button leaves it down.
  if (groupIndex_ > 0) SetDown(allowAllUp_ ? !down_ : true);
  TGraphicControl::Click();
}

}  // namespace mac
