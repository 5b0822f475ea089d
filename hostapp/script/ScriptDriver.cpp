/*
 * Feeds a script to the application one input at a time and records the outcome. The application's
 * loop calls Pump, which sends a waiting key or character or takes the next step to Run; Run acts
 * on it, queues its input or passes a check to Expect. Calls may nest, since a step that opens a
 * modal form has the following steps pumped from inside that form's loop, so next_ and pending_
 * are updated before anything is run. Dialog calls arrive through a callback set in the
 * constructor and fill messages_, which Expect reads and empties.
 */
#include "hostapp/script/ScriptDriver.h"

#include "hostapp/script/ComponentDescription.h"
#include "hostapp/script/Expectations.h"
#include "hostapp/script/NameLookup.h"
#include "platform/text/Utf8.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::script {

ScriptDriver::ScriptDriver(std::vector<Step> steps, THeadlessDialogs& dialogs, std::ostream& out,
                           std::function<void()> open)
    : steps_(std::move(steps)), dialogs_(dialogs), transcript_(out), open_(std::move(open)) {
  dialogs_.OnCall = [this](const TDialogCall& call) {
    transcript_.DialogCall(call);
    if (call.Kind == TDialogCallKind::MessageBox || call.Kind == TDialogCallKind::Exception)
      messages_.push_back(call.Text);
  };
}

// The callback holds this, and the dialog service can outlive the driver: ScriptFrontEnd declares
// it first, so it is destroyed last.
ScriptDriver::~ScriptDriver() { dialogs_.OnCall = nullptr; }

bool ScriptDriver::Pump() {
  if (Finished()) return false;
  if (pending_.empty()) {
    // next_ moves on before Run, because a modal form opened by the step pumps again from inside
    // Run and would otherwise get the same step twice.
    const Step& step = steps_[next_++];
    transcript_.Step(step.Text);
    Run(step);
  }
  // An input that opens a modal form runs the form's loop, which must see the rest of the
  // step's input, so each input goes out on its own.
  if (!pending_.empty()) {
    // Taken off the queue before it is called, so a nested Pump does not send it again. A step
    // with two keys takes two calls of Pump: the first queues both and sends one, the second sends
    // the other.
    const std::function<void()> input = std::move(pending_.front());
    pending_.pop_front();
    input();
  }
  return true;
}

void ScriptDriver::ReportStepsNotRun() {
  if (next_ >= steps_.size()) return;
  const int lastLine = next_ > 0 ? steps_[next_ - 1].Line : 0;
  // However many steps remain, this counts as one failure. With 5 steps and next_ at 3, the text
  // names the line of the third step and 2 steps not run; the line is 0 when none ran.
  ++failures_;
  const std::size_t notRun = steps_.size() - next_;
  transcript_.ExpectFailed("script ended at line " + std::to_string(lastLine) + " with " +
                           std::to_string(notRun) + (notRun == 1 ? " step" : " steps") + " not run");
}

void ScriptDriver::Fail(const std::string& why) {
  ++failures_;
  transcript_.StepFailed(why);
}

TComponent* ScriptDriver::Named(const std::string& name) {
  TComponent* c = FindNamed(name);
  if (!c) Fail("nothing named " + name);
  return c;
}

template <typename T>
T* ScriptDriver::NamedAs(const std::string& name, const char* what) {
  TComponent* c = Named(name);
  if (!c) return nullptr;
  auto* t = dynamic_cast<T*>(c);
  if (!t) Fail(name + " is no " + what);
  return t;
}

void ScriptDriver::Attempt(bool possible, const std::string& refusal, const std::function<void()>& action) {
  // A refusal is written down but leaves failures_ as it is, unlike Fail. Callers may use in
  // action what possible has tested, since action runs only when possible is true.
  if (!possible) return transcript_.Refused(refusal);
  Application().RunEvent(action);
}

namespace {

bool Reachable(const TControl* c) { return Application().AcceptsUserInput(c); }
bool Reachable(const TMenuItem* item) { return Application().AcceptsUserInput(item); }
bool Focusable(const TWinControl* c) { return Application().AcceptsUserFocus(c); }

// The column the grid's current cell is in, when it offers that item in its pick list.
bool PickListOffers(TDBGrid& grid, const std::string& item) {
  TColumn* column = grid.SelectedColumn();
  return column && column->PickList().IndexOf(item) >= 0;
}

bool HasCell(TDBGrid& grid, const std::string& field, int recNo) {
  TDataSet* ds = grid.DataSet();
  // Record numbers run from 1 to RecordCount: with 3 records, 0 and 4 are no cells. The tests for
  // null and for an open data set come first to guard the RecordCount call.
  return grid.Columns().IndexOfField(field) >= 0 && ds && ds->Active() && recNo >= 1 &&
         recNo <= ds->RecordCount();
}

}  // namespace

void ScriptDriver::Run(const Step& step) {
  TApplication& app = Application();
  switch (step.Kind) {
    case StepKind::Open:
      app.RunEvent(open_);
      break;
    case StepKind::Focus:
      if (auto* c = NamedAs<TWinControl>(step.Name, "control that takes the focus"))
        Attempt(Focusable(c), step.Name + " cannot take the focus", [&] { app.UserFocus(c); });
      break;
    case StepKind::Key:
      for (const TKeyStroke& k : step.Keys) pending_.push_back([this, k] { input_.Key(k); });
      break;
    case StepKind::Type:
      for (char32_t ch : Utf8Decode(step.Value)) pending_.push_back([this, ch] { input_.Char(ch); });
      break;
    case StepKind::Click:
      Click(step);
      break;
    case StepKind::Tab:
      if (auto* page = NamedAs<TTabSheet>(step.Name, "page")) {
        TPageControl* pc = page->PageControl();
        Attempt(pc && Focusable(pc) && page->Enabled() && page->TabVisible(),
                "the page " + step.Name + " cannot be picked", [&] { pc->UserSelectPage(page); });
      }
      break;
    case StepKind::Choose:
      if (TComponent* c = Named(step.Name)) {
        const std::string refusal = step.Name + " offers no item " + Quote(step.Value);
        if (auto* grid = dynamic_cast<TDBGrid*>(c))
          Attempt(Focusable(grid) && PickListOffers(*grid, step.Value), refusal,
                  [&] { grid->UserChoosePick(step.Value); });
        else if (auto* combo = dynamic_cast<TComboBox*>(c))
          Attempt(Focusable(combo) && combo->Items().IndexOf(step.Value) >= 0, refusal,
                  [&] { combo->UserSelect(step.Value); });
        else
          Fail(step.Name + " is no combo box or grid");
      }
      break;
    case StepKind::Cell:
      if (auto* grid = NamedAs<TDBGrid>(step.Name, "grid")) {
        TDataSet* ds = grid->DataSet();
        // Without a row the current record is meant; without a data set the number is 0, and
        // HasCell refuses the cell.
        const int recNo = step.Row ? *step.Row : (ds ? ds->RecNo() : 0);
        Attempt(Focusable(grid) && HasCell(*grid, step.Field, recNo),
                step.Name + " has no cell " + step.Field + " in row " + std::to_string(recNo),
                [&] { grid->UserSelectCell(step.Field, recNo); });
      }
      break;
    case StepKind::Answer:
      dialogs_.QueueAnswer(step.ModalResult);
      break;
    case StepKind::Lookup:
      // Script rows start at 1, the queue's picks at 0: row 1 is queued as 0. No row, as lookup
      // cancel leaves it, queues an empty pick.
      dialogs_.QueuePick(step.Row ? std::optional<int>(*step.Row - 1) : std::nullopt);
      break;
    case StepKind::Close:
      if (!CloseActiveWindow()) Fail("no form is open");
      break;
    case StepKind::Show:
      if (TComponent* c = Named(step.Name))
        for (const std::string& line : Describe(c)) transcript_.Detail(line);
      break;
    default:
      Expect(step);
      break;
  }
}

void ScriptDriver::Click(const Step& step) {
  TApplication& app = Application();
  const QualifiedName q = SplitQualified(step.Name);
  TComponent* c = Named(q.Owner);
  if (!c) return;
  if (!q.Part.empty()) {
    if (auto* nav = dynamic_cast<TDBNavigator*>(c)) {
      TNavigateBtn button;
      if (!ParseNavigateBtn(q.Part, button)) return Fail(q.Owner + " has no button " + q.Part);
      Attempt(Reachable(nav) && nav->ButtonEnabled(button), "the button " + step.Name + " is disabled",
              [&] { nav->BtnClick(button); });
    } else if (auto* grid = dynamic_cast<TDBGrid*>(c); grid && SameText(q.Part, "ellipsis")) {
      TColumn* column = grid->SelectedColumn();
      Attempt(Focusable(grid) && column && column->ShowsEllipsis(),
              "the current cell of " + q.Owner + " has no ellipsis button",
              [&] { grid->UserClickEditButton(); });
    } else {
      Fail(step.Name + " names no navigator button or grid ellipsis");
    }
    // A name with a part ends here, so a bad part is not taken for a click on its owner.
    return;
  }
  if (auto* item = dynamic_cast<TMenuItem*>(c))
    Attempt(Reachable(item), "the menu item " + step.Name + " is disabled", [&] { app.ClickMenuItem(item); });
  else if (auto* control = dynamic_cast<TControl*>(c))
    Attempt(Reachable(control), step.Name + " is hidden, disabled or behind a modal form",
            [&] { app.ClickControl(control); });
  else
    Fail(step.Name + " cannot be clicked");
}

void ScriptDriver::Expect(const Step& step) {
  const auto found = CheckExpectation(step, messages_);
  // Emptied after the check has read them and only for these two kinds, so an expect text between
  // a message and its check does not lose the message.
  if (step.Kind == StepKind::ExpectMessage || step.Kind == StepKind::ExpectNoMessage) messages_.clear();
  if (found) {
    ++failures_;
    transcript_.ExpectFailed(*found);
  } else {
    transcript_.ExpectOk();
  }
}

}  // namespace mac::hostapp::script
