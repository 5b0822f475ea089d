/*
 * Routes message boxes, pick lists and busy signals to one replaceable service, and supplies a
 * headless one that needs no user. The free functions look the service up through Dialogs() on
 * each call, so a change takes effect at once. The headless methods work out their result first,
 * then pass a TDialogCall to Record, which keeps the log in call order and notifies OnCall.
 */
#include "platform/ui/Dialogs.h"

namespace mac {
namespace {

// Built on first use and then kept, so its log and queues survive while another service is set.
THeadlessDialogs& BuiltIn() {
  static THeadlessDialogs service;
  return service;
}

TDialogService* g_service = nullptr;

// Order of preference for unqueued answers: a box with mbCancel and mbNo gives mrNo. A button left
// out of this list could never be chosen that way.
constexpr TMsgDlgBtn kButtonOrder[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                       mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

}  // namespace

TModalResult ButtonResult(TMsgDlgBtn b) {
  switch (b) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    // Help has no result of its own, so an unqueued headless box with only mbHelp answers mrNone,
    // not mrOk.
    case mbHelp: return mrNone;
  }
  return mrNone;
}

const char* MsgDlgTypeName(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return "warning";
    case mtError: return "error";
    case mtInformation: return "information";
    case mtConfirmation: return "confirmation";
    case mtCustom: return "custom";
  }
  return "custom";
}

void TDialogService::ShowException(const std::string& text) { MessageBox(text, mtError, {mbOK}); }

TDialogService& Dialogs() { return g_service ? *g_service : BuiltIn(); }

void SetDialogService(TDialogService* service) { g_service = service; }

// The help context is accepted but not passed on to the service.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  return Dialogs().MessageBox(text, type, buttons);
}

void ShowMessage(const std::string& text) { Dialogs().MessageBox(text, mtCustom, {mbOK}); }

void THeadlessDialogs::Record(TDialogCall call) {
  calls_.push_back(std::move(call));
  // The reference points into calls_, so it holds only until the next call is recorded or Clear
  // runs.
  if (OnCall) OnCall(calls_.back());
}

TModalResult THeadlessDialogs::MessageBox(const std::string& text, TMsgDlgType type,
                                          TMsgDlgButtons buttons) {
  TModalResult answer = mrOk;
  if (!answers_.empty()) {
    // A queued answer is returned as it is, without a check that the box has a matching button.
    answer = answers_.front();
    answers_.pop_front();
  } else {
    for (TMsgDlgBtn b : kButtonOrder)
      if (buttons.Contains(b)) {
        answer = ButtonResult(b);
        break;
      }
  }
  TDialogCall call;
  call.Kind = TDialogCallKind::MessageBox;
  call.Text = text;
  call.Type = type;
  call.Buttons = buttons;
  call.Answer = answer;
  Record(std::move(call));
  return answer;
}

// Overrides the default route through MessageBox, so a reported exception leaves the queued
// answers for real questions.
void THeadlessDialogs::ShowException(const std::string& text) {
  TDialogCall call;
  call.Kind = TDialogCallKind::Exception;
  call.Text = text;
  call.Type = mtError;
  call.Buttons = {mbOK};
  call.Answer = mrOk;
  Record(std::move(call));
}

std::optional<int> THeadlessDialogs::PickList(const std::string& title,
                                              const std::vector<std::string>& columnTitles,
                                              const TPickRows& rows) {
  std::optional<int> picked;
  if (!picks_.empty()) {
    picked = picks_.front();
    picks_.pop_front();
  }
  // A pick beyond the rows offered is no pick: the user cannot choose a row that is not there.
  if (picked && (*picked < 0 || *picked >= static_cast<int>(rows.size()))) picked.reset();
  // A rejected pick has still left the queue: with 3 rows, a queued 3 is used up and recorded as
  // no pick, while 2 stands.
  TDialogCall call;
  call.Kind = TDialogCallKind::PickList;
  call.Title = title;
  call.Columns = columnTitles;
  call.RowCount = static_cast<int>(rows.size());
  call.Picked = picked;
  Record(std::move(call));
  return picked;
}

void THeadlessDialogs::BusyOn(int kind) {
  ++busyDepth_;
  TDialogCall call;
  call.Kind = TDialogCallKind::BusyOn;
  call.BusyKind = kind;
  Record(std::move(call));
}

void THeadlessDialogs::BusyOff() {
  // The depth stops at zero, so a surplus BusyOff is recorded but cannot cancel a later BusyOn.
  if (busyDepth_ > 0) --busyDepth_;
  TDialogCall call;
  call.Kind = TDialogCallKind::BusyOff;
  Record(std::move(call));
}

std::vector<TDialogCall> THeadlessDialogs::Messages() const {
  std::vector<TDialogCall> out;
  for (const TDialogCall& c : calls_)
    if (c.Kind == TDialogCallKind::MessageBox || c.Kind == TDialogCallKind::Exception)
      out.push_back(c);
  return out;
}

// OnCall stays set; only the log, the queues and the busy depth are reset.
void THeadlessDialogs::Clear() {
  calls_.clear();
  answers_.clear();
  picks_.clear();
  busyDepth_ = 0;
}

}  // namespace mac
