#pragma once
// The dialog service: message boxes, the lookup pick list and the busy indicator, set by the
// front end. The headless service records every call in order and answers from queues.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Sets.h"

namespace mac {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                  mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// The modal result a button gives (mbYes -> mrYes, ...).
TModalResult ButtonResult(TMsgDlgBtn b);
// "warning", "error", "information", "confirmation", "custom".
const char* MsgDlgTypeName(TMsgDlgType t);

using TPickRows = std::vector<std::vector<std::string>>;

class TDialogService {
public:
  virtual ~TDialogService() = default;
  virtual TModalResult MessageBox(const std::string& text, TMsgDlgType type,
                                  TMsgDlgButtons buttons) = 0;
  // The rows offered (one text per column); the picked row index or nullopt.
  virtual std::optional<int> PickList(const std::string& title,
                                      const std::vector<std::string>& columnTitles,
                                      const TPickRows& rows) = 0;
  virtual void BusyOn(int kind) = 0;
  virtual void BusyOff() = 0;
  // An exception the application reports; by default an error message box with OK.
  virtual void ShowException(const std::string& text);
};

// The service in force; a headless one until a front end sets its own.
TDialogService& Dialogs();
// Sets the service (null restores the built-in headless one); the caller keeps ownership.
void SetDialogService(TDialogService* service);

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
void ShowMessage(const std::string& text);

enum class TDialogCallKind { MessageBox, Exception, PickList, BusyOn, BusyOff };

struct TDialogCall {
  TDialogCallKind Kind = TDialogCallKind::MessageBox;
  std::string Text;               // message box, exception
  TMsgDlgType Type = mtCustom;    // message box (mtError for an exception)
  TMsgDlgButtons Buttons;         // message box
  TModalResult Answer = mrNone;   // message box
  std::string Title;              // pick list
  std::vector<std::string> Columns;
  int RowCount = 0;
  std::optional<int> Picked;      // pick list
  int BusyKind = 0;               // busy on
};

class THeadlessDialogs : public TDialogService {
public:
  TModalResult MessageBox(const std::string& text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override;
  std::optional<int> PickList(const std::string& title, const std::vector<std::string>& columnTitles,
                              const TPickRows& rows) override;
  void BusyOn(int kind) override;
  void BusyOff() override;
  void ShowException(const std::string& text) override;

  // Answers for the next message boxes; when empty, the first button of the box answers
  // (mbYes before mbNo before mbOK ...), mrOk for a box without buttons.
  void QueueAnswer(TModalResult r) { answers_.push_back(r); }
  // Picks for the next pick lists (nullopt: cancelled); when empty, nothing is picked.
  void QueuePick(std::optional<int> row) { picks_.push_back(row); }
  std::size_t PendingAnswers() const { return answers_.size(); }
  std::size_t PendingPicks() const { return picks_.size(); }

  const std::vector<TDialogCall>& Calls() const { return calls_; }
  // Message boxes and exceptions only, in order.
  std::vector<TDialogCall> Messages() const;
  bool BusyShown() const { return busyDepth_ > 0; }
  void Clear();

  // Called after each call is recorded (the script driver prints its transcript from it).
  std::function<void(const TDialogCall&)> OnCall;

private:
  void Record(TDialogCall call);
  std::vector<TDialogCall> calls_;
  std::deque<TModalResult> answers_;
  std::deque<std::optional<int>> picks_;
  int busyDepth_ = 0;
};

}  // namespace mac
