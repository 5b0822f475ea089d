#pragma once
// A planner's dialog is built anew after each close, once at a time, and shown modally under
// the hourglass; it returns once the dialog has been closed.
#include "host/HourGlass.h"
#include "platform/ui/Forms.h"

namespace mac::planner {

template <typename Form>
void ShowModalOnce(Form*& form, bool& created) {
  HourGlass busy;
  if (!created) {
    Application().CreateForm(form);
    created = true;
  }
  form->ShowModal();
}

}  // namespace mac::planner
