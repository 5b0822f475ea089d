#pragma once
namespace mac {

class TComponent;

// Cancels the row being edited or inserted in every data set the screen owns: closing a
// screen neither saves nor keeps what was typed and not confirmed.
void CancelPendingEdits(TComponent& screen);

}  // namespace mac
