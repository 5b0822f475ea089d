#pragma once
namespace mac {

class TWinControl;

// Enables or disables the controls directly inside the container (a control inside a child
// container follows that container). Disabling remembers which controls it disabled;
// enabling enables only those again, so a control that was disabled already (one designed
// as display only, or one the screen disabled for a reason of its own) stays disabled.
void SetChildEnabled(TWinControl* container, bool enabled);

}  // namespace mac
