/*
 * Moves the input focus between controls through exit and entry handlers, runs modal forms, and
 * routes keys, characters and clicks to the form that should get them. Input runs inside RunEvent,
 * which counts nesting, passes exceptions to HandleException and deletes released forms once the
 * outermost event has ended. Forms enter the application's lists on construction and leave them on
 * destruction. ShowModal pumps the same event source from within its caller, and the last form on
 * the modal stack counts as the active one meanwhile.
 */
#include "platform/ui/Forms.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

namespace mac {

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
  Application().RegisterForm(this);
}

TForm::~TForm() {
  focused_ = target_ = designed_ = nullptr;
  // Also drops the form from the modal stack and the release queue, so a queued form that is
  // deleted directly is not deleted again later.
  Application().UnregisterForm(this);
}

void TForm::DoCreate() {
  if (created_) return;
  // Set before the handler runs, so an OnCreate that throws or calls back here is not run twice.
  created_ = true;
  try {
    if (OnCreate) OnCreate(this);
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

TRect TForm::ClientRect() const {
  if (borderStyle_ == bsNone) return Rect(0, 0, Width(), Height());
  // The frame takes both sides and the bottom, the caption only the top: 320 x 240 leaves 304 x
  // 206. A form smaller than its frame gets an empty area, not a negative one.
  return Rect(0, 0, std::max(Width() - 2 * kFormBorderWidth, 0),
              std::max(Height() - kFormCaptionHeight - kFormBorderWidth, 0));
}

void TForm::SetClientWidth(int w) {
  // Inverse of ClientRect: 304 gives a width of 320. The border style counts as it is now;
  // changing it later keeps the outer size and so alters the client area.
  SetWidth(borderStyle_ == bsNone ? w : w + 2 * kFormBorderWidth);
}

void TForm::SetClientHeight(int h) {
  SetHeight(borderStyle_ == bsNone ? h : h + kFormCaptionHeight + kFormBorderWidth);
}

TWinControl* TForm::ActiveControl() const { return target_ ? target_ : designed_; }

void TForm::SetActiveControl(TWinControl* c) {
  // On a visible form a null or unfocusable control is only remembered as the designed one: the
  // focus stays, and ActiveControl goes on returning target_ while that is set.
  if (Visible() && c && c->CanFocus())
    FocusControl(c);
  else
    designed_ = c;
}

// Climbs from the destination until it finds the direct child of from on that path. With an edit
// in a panel on the form, going from the form to the edit yields the panel. Null means that to
// does not lie below from.
TWinControl* TForm::ChildTowards(TWinControl* from, TWinControl* to) const {
  TWinControl* c = to;
  while (c && c->Parent() != from) c = c->Parent();
  return c;
}

// The engine keeps the control whose entry has been processed (focused_) apart from the one
// holding the input focus (target_): a handler that moves the focus elsewhere ends the outer
// move, and the nested move runs its own exits and entries from where the outer one stood.
void TForm::FocusControl(TWinControl* c) {
  if (!c) return;
  if (target_ != c) {
    target_ = c;
    c->FocusReceived();
  }
  // The first move starts at the form itself, so the form's own DoEnter is not run.
  if (!focused_) focused_ = this;
  if (focused_ == c) return;
  // Leaves controls from the inside out up to the first one that also contains c. Moving from edit
  // A in panel P to edit B in panel Q exits A, then P; the loop below then enters Q, then B.
  while (!focused_->ContainsControl(c)) {
    focused_->DoExit();
    // The exit handler may have moved the focus itself; that nested move has done its own work,
    // and going on would undo it.
    if (target_ != c) return;
    focused_ = focused_->Parent();
    if (!focused_) focused_ = this;
  }
  while (focused_ != c) {
    // Advanced before DoEnter, so that a move started by the entry handler begins at this control
    // and exits it.
    focused_ = ChildTowards(focused_, c);
    // A handler may have taken c out of this branch; falling back to the form keeps focused_
    // usable for the next move.
    if (!focused_) {
      focused_ = this;
      return;
    }
    focused_->DoEnter();
    if (target_ != c) return;
  }
}

void TForm::ControlDestroying(TControl* c) {
  auto* w = dynamic_cast<TWinControl*>(c);
  if (!w) return;
  if (designed_ && w->ContainsControl(designed_)) designed_ = nullptr;
  // When the destroyed control holds the focus, or contains its holder, the focus falls back to
  // the parent without any exit or entry handler.
  if (target_ && w->ContainsControl(target_)) target_ = w->Parent() ? w->Parent() : this;
  if (focused_ && w->ContainsControl(focused_)) focused_ = w->Parent() ? w->Parent() : this;
  // The form as fallback counts as no focus at all, so ActiveControl returns to the designed
  // control.
  if (target_ == this) target_ = nullptr;
}

void TForm::FocusFirstControl() {
  if (target_ && target_ != this && target_->CanFocus()) return;
  TWinControl* first = designed_ && designed_->CanFocus() ? designed_ : FindNextControl(nullptr, true);
  if (first) FocusControl(first);
}

void TForm::SetVisible(bool b) {
  // Showing goes through Show to get the handlers and the focus move. Hiding this way fires no
  // OnHide, unlike Hide.
  if (b && !Visible()) {
    Show();
    return;
  }
  TWinControl::SetVisible(b);
}

void TForm::Show() {
  if (Visible()) {
    BringToFront();
    return;
  }
  TWinControl::SetVisible(true);
  Application().BringForward(this);
  if (OnShow) OnShow(this);
  // OnShow may have hidden the form again; it then gets neither focus nor OnActivate.
  if (!Visible()) return;
  FocusFirstControl();
  if (OnActivate) OnActivate(this);
}

void TForm::Hide() {
  if (!Visible()) return;
  TWinControl::SetVisible(false);
  if (OnHide) OnHide(this);
}

void TForm::BringToFront() {
  Application().BringForward(this);
  if (OnActivate) OnActivate(this);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

TCloseAction TForm::DoClose() {
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  return action;
}

void TForm::Close() {
  if (modal_) {
    // Only marks the form. The loop in ShowModal then runs CloseQuery and DoClose, so the handlers
    // are not asked twice.
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = DoClose();
  if (action == caNone) return;
  // Closing the main form ends the application even when the action is just caHide; only caNone
  // and caMinimize keep it running.
  if (this == Application().MainForm() && action != caMinimize) {
    Hide();
    Application().Terminate();
    if (action == caFree) Release();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: windowState_ = wsMinimized; break;
    case caFree:
      Hide();
      Release();
      break;
    case caNone: break;
  }
}

void TForm::Release() { Application().QueueRelease(this); }

void TForm::DoDestroy() {
  if (destroyed_) return;
  // Set first, so a throwing OnDestroy is not run again when the form is destroyed later.
  destroyed_ = true;
  if (OnDestroy) OnDestroy(this);
}

// Returns whether the form is closed. With force (the input has run out, nothing could ever
// close it otherwise) it closes whatever OnClose says and without asking OnCloseQuery.
bool TForm::CloseModal(bool force) {
  TCloseAction action = caHide;
  try {
    if (!force && !CloseQuery()) return false;
    action = DoClose();
  } catch (...) {
    // A forced close must not leave the form on screen, even if OnClose throws; the exception
    // still reaches RunEvent.
    if (force) Hide();
    throw;
  }
  if (action == caNone && !force) return false;
  Hide();
  if (action == caFree) Release();
  return true;
}

// The close of a modal form runs as an input event of its own: a failing close handler is
// reported and leaves the form open.
TModalResult TForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  modalResult_ = mrNone;
  Application().PushModal(this);
  // Undoes the modal state on every way out, including an exception from Show.
  struct ModalScope {
    TForm* form;
    ~ModalScope() {
      form->modal_ = false;
      Application().PopModal(form);
    }
  } scope{this};
  try {
    Show();
  } catch (...) {
    Hide();
    throw;
  }
  while (true) {
    // Checked before any input is pulled, so a result set in OnShow closes the form without
    // consuming an event.
    if (modalResult_ != mrNone) {
      bool closed = false;
      Application().RunEvent([&] { closed = CloseModal(false); });
      if (closed) break;
      // The close was refused or its handler threw. Without this reset the loop would ask again at
      // once instead of taking further input.
      modalResult_ = mrNone;
    }
    if (Application().Terminated() || !Application().ProcessOne()) {
      // A result set by the very last input is kept: if that sets mrOk and the source then ends,
      // ShowModal returns mrOk, not mrCancel.
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      Application().RunEvent([&] { CloseModal(true); });
      break;
    }
  }
  return modalResult_;
}

TApplication::TApplication() : TComponent(nullptr) {}

// Forms are deleted here, while the lists still exist, because each form's destructor edits them.
TApplication::~TApplication() { FreeForms(); }

void TApplication::AddCreatedForm(TForm* f) {
  if (!mainForm_) mainForm_ = f;
}

void TApplication::RegisterForm(TForm* f) {
  forms_.push_back(f);
  // A new form starts at the back and comes forward when shown.
  zorder_.push_back(f);
}

void TApplication::UnregisterForm(TForm* f) {
  auto drop = [f](std::vector<TForm*>& v) { v.erase(std::remove(v.begin(), v.end(), f), v.end()); };
  drop(forms_);
  drop(zorder_);
  drop(modal_);
  drop(released_);
  if (mainForm_ == f) mainForm_ = nullptr;
}

void TApplication::BringForward(TForm* f) {
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), f), zorder_.end());
  zorder_.insert(zorder_.begin(), f);
}

void TApplication::PushModal(TForm* f) { modal_.push_back(f); }

void TApplication::PopModal(TForm* f) {
  modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end());
}

void TApplication::QueueRelease(TForm* f) {
  if (std::find(released_.begin(), released_.end(), f) == released_.end()) released_.push_back(f);
}

void TApplication::DestroyForm(TForm* f) {
  f->DoDestroy();
  delete f;
}

void TApplication::FreeReleased() {
  // A form still running its modal loop is freed once the loop has returned.
  std::vector<TForm*> ready;
  for (TForm* f : released_)
    if (!f->Modal()) ready.push_back(f);
  // Works on a copy, since each form's destructor erases from released_. Forms skipped as modal
  // stay queued for a later event.
  for (TForm* f : ready) {
    released_.erase(std::remove(released_.begin(), released_.end(), f), released_.end());
    try {
      DestroyForm(f);
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
}

void TApplication::FreeForms() {
  released_.clear();
  while (!forms_.empty()) {
    TForm* f = forms_.back();
    try {
      f->DoDestroy();
    } catch (...) {
      // The host is ending: a failing OnDestroy must not keep the other forms alive.
    }
    delete f;
  }
  mainForm_ = nullptr;
  // A flag left set would make the next ShowModal force its form shut at once.
  terminated_ = false;
}

bool TApplication::AcceptsInput(const TForm* f) const {
  return f && f->Visible() && (modal_.empty() || modal_.back() == f);
}

bool TApplication::AcceptsUserInput(const TControl* c) const {
  return c && c->Showing() && c->EnabledInParents() && AcceptsInput(c->ParentForm());
}

bool TApplication::AcceptsUserFocus(const TWinControl* c) const { return AcceptsUserInput(c) && c->CanFocus(); }

bool TApplication::AcceptsUserInput(const TMenuItem* item) const {
  if (!item || !item->Usable() || item->IsLine()) return false;
  // The nearest form up the owner chain decides. An item without one is accepted even while a
  // modal form is open.
  for (const TComponent* o = item->Owner(); o; o = o->Owner())
    if (auto* form = dynamic_cast<const TForm*>(o)) return AcceptsInput(form);
  return true;
}

TForm* TApplication::ActiveForm() const {
  // Returned even while hidden, as it is between PushModal and Show.
  if (!modal_.empty()) return modal_.back();
  for (TForm* f : zorder_)
    if (f->Visible()) return f;
  return nullptr;
}

bool TApplication::ProcessOne() {
  if (!source_) return false;
  // Stays true if Pump throws, so a failing event is reported and the loop goes on.
  bool more = true;
  RunEvent([&] { more = source_->Pump(); });
  return more;
}

void TApplication::Run() {
  terminated_ = false;
  while (!terminated_ && ProcessOne()) {
  }
}

void TApplication::HandleException(std::exception_ptr e) {
  if (!e) return;
  try {
    // Rethrown to sort it by type; the EAbort clause comes first so that it stays silent.
    std::rethrow_exception(e);
  } catch (const EAbort&) {
  } catch (const std::exception& ex) {
    if (OnException)
      OnException(this, ex);
    else
      Dialogs().ShowException(ex.what());
  } catch (...) {
    Dialogs().ShowException("Unknown error");
  }
}

bool TApplication::RunEvent(const std::function<void()>& action) {
  ++depth_;
  bool ok = true;
  try {
    action();
  } catch (...) {
    // False for EAbort too, although nothing is reported then.
    ok = false;
    HandleException(std::current_exception());
  }
  --depth_;
  // A click at depth 1 that opens a modal form has its keys run at depth 2. A form released by
  // such a key lives until the click returns and the depth is 0.
  if (depth_ == 0) FreeReleased();
  return ok;
}

bool TApplication::SendKey(Word key, TShiftState shift) {
  bool delivered = false;
  bool ok = RunEvent([&] {
    TForm* form = ActiveForm();
    if (!form) return;
    delivered = true;
    TWinControl* ctrl = InputControl(form);
    // Handlers share this copy and set it to 0 to consume the key. It passes the form's preview,
    // the control, the control's parents, Tab navigation, menu shortcuts and finally character
    // input.
    Word k = key;
    if (form->KeyPreview() && ctrl != form && form->OnKeyDown) form->OnKeyDown(form, k, shift);
    if (k == 0) return;
    ctrl->PerformKeyDown(k, shift);
    if (k == 0) return;
    for (TWinControl* p = ctrl == form ? nullptr : ctrl->Parent(); p && p != form; p = p->Parent()) {
      p->DialogKey(k, shift);
      if (k == 0) return;
    }
    // Tab moves on, Shift+Tab back; with Ctrl or Alt it falls through to the shortcuts.
    if (k == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
      form->SelectNext(ctrl == form ? nullptr : ctrl, !shift.Contains(ssShift));
      return;
    }
    if (TMenu* menu = form->Menu()) {
      if (TMenuItem* item = menu->Items().FindShortCut({k, shift})) {
        item->Click();
        return;
      }
    }
    if (char32_t c = KeyChar(k, shift)) DeliverChar(form, ctrl, c);
  });
  return ok && delivered;
}

// The control holding the form's input focus; the form itself when none can hold it now.
TWinControl* TApplication::InputControl(TForm* form) const {
  TWinControl* c = form->target_;
  return c && c != form && c->CanFocus() ? c : form;
}

void TApplication::DeliverChar(TForm* form, TWinControl* ctrl, char32_t c) {
  if (form->KeyPreview() && ctrl != form && form->OnKeyPress) form->OnKeyPress(form, c);
  // The form's handler can swallow the character by setting it to 0, or replace it.
  if (c == 0) return;
  ctrl->PerformKeyPress(c);
}

bool TApplication::SendChar(char32_t c) {
  bool delivered = false;
  bool ok = RunEvent([&] {
    TForm* form = ActiveForm();
    if (!form) return;
    delivered = true;
    DeliverChar(form, InputControl(form), c);
  });
  return ok && delivered;
}

bool TApplication::SendText(std::string_view text) {
  bool ok = true;
  // SendChar stands before ok, so the remaining characters are still sent after one has failed.
  for (char32_t c : Utf8Decode(text)) ok = SendChar(c) && ok;
  return ok;
}

bool TApplication::UserFocus(TWinControl* c) {
  return UserInputAt(c, [] { return true; });
}

bool TApplication::UserInputAt(TWinControl* c, const std::function<bool()>& act) {
  if (!AcceptsUserFocus(c)) return false;
  bool done = false;
  const bool ok = RunEvent([&] {
    c->SetFocus();
    // Exit or entry handlers may have sent the focus elsewhere; the act must then not run.
    if (c->ParentForm()->ActiveControl() != c) return;
    done = act();
  });
  return ok && done;
}

bool TApplication::ClickControl(TControl* c) {
  if (!AcceptsUserInput(c)) return false;
  const auto click = [c] {
    c->Click();
    return true;
  };
  // Other controls are clicked without moving the focus.
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FocusOnClick()) return UserInputAt(w, click);
  bool clicked = false;
  const bool ok = RunEvent([&] { clicked = click(); });
  return ok && clicked;
}

bool TApplication::ClickMenuItem(TMenuItem* item) {
  if (!AcceptsUserInput(item)) return false;
  return RunEvent([&] { item->Click(); });
}

TForm* TScreen::ActiveForm() const { return Application().ActiveForm(); }

TWinControl* TScreen::ActiveControl() const {
  TForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

// Returns a copy, which can be walked while forms change their order.
std::vector<TForm*> TScreen::Forms() const { return Application().ZOrder(); }

TApplication& Application() {
  // Built on first use, so a form's constructor can already register with it.
  static TApplication app;
  return app;
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

}  // namespace mac
