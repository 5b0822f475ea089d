#pragma once
// Runs a script's steps against the headless application: it is the application's event
// source, one step per unit of input (a key or a character of a step that has several is one
// unit each), so the steps after one that opens a modal form run inside that form's modal
// loop until it is closed. The transcript goes to the stream.
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "hostapp/HostInput.h"
#include "hostapp/script/ScriptStep.h"
#include "hostapp/script/Transcript.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::script {

class ScriptDriver : public TEventSource {
public:
  // open runs for the step "open" (the host opens its module there). The dialog service is
  // the one the application uses: its calls go to the transcript, and the steps answer and
  // lookup fill its queues.
  ScriptDriver(std::vector<Step> steps, THeadlessDialogs& dialogs, std::ostream& out,
               std::function<void()> open);
  ~ScriptDriver() override;
  ScriptDriver(const ScriptDriver&) = delete;
  ScriptDriver& operator=(const ScriptDriver&) = delete;

  // Delivers the next key or character the current step still has, or runs the next step;
  // false when every step has run.
  bool Pump() override;

  // Once the application's loop has ended: when steps remain (the main form was closed
  // before them), writes so and counts it as a failure.
  void ReportStepsNotRun();

  // Failed expectations and steps that could not be carried out.
  int Failures() const { return failures_; }
  bool Finished() const { return next_ >= steps_.size() && pending_.empty(); }

private:
  void Run(const Step& step);
  void Click(const Step& step);
  void Expect(const Step& step);
  // The component a step names; reports the step as failed when there is none (or it is no T).
  TComponent* Named(const std::string& name);
  template <typename T>
  T* NamedAs(const std::string& name, const char* what);
  // Runs a user action as one input event when the user could do it now (the control is
  // there and usable, the item is offered); otherwise writes why it was refused.
  void Attempt(bool possible, const std::string& refusal, const std::function<void()>& action);
  void Fail(const std::string& why);

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::deque<std::function<void()>> pending_;  // the current step's keys or characters not yet sent
  THeadlessDialogs& dialogs_;
  HostInput input_;  // the host's keys, as every front end has them
  Transcript transcript_;
  std::function<void()> open_;
  std::vector<std::string> messages_;  // shown since the last expect message / nomessage
  int failures_ = 0;
};

}  // namespace mac::hostapp::script
