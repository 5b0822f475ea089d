#pragma once
// The script driver's transcript: one line per step, dialog call and expectation, written to
// the stream as they happen.
#include <ostream>
#include <string>
#include <string_view>

#include "platform/ui/Dialogs.h"

namespace mac::hostapp::script {

// A text in double quotes; a quote, a backslash and a line end inside are escaped (\" \\ \n)
// so that every transcript line stays one line.
std::string Quote(std::string_view text);

class Transcript {
public:
  explicit Transcript(std::ostream& out) : out_(out) {}

  void Step(std::string_view text);           // > step
  void DialogCall(const TDialogCall& call);   // message / error / lookup / busy
  void ExpectOk();                            // expect ok
  void ExpectFailed(std::string_view found);  // expect FAILED: <what was found>
  void StepFailed(std::string_view why);      // step FAILED: <why>
  void Refused(std::string_view why);         // refused: <why>
  void Detail(std::string_view line);         // a line of show, indented

private:
  void Line(std::string_view text);
  std::ostream& out_;
};

}  // namespace mac::hostapp::script
