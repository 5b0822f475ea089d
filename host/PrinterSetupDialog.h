#pragma once
// The printer set-up dialog of the base screens. This platform prints nothing: the dialog
// keeps the settings a report would use and tells the user that no printer is set up.
#include "platform/core/Component.h"

namespace mac {

enum class TPrinterOrientation { Portrait, Landscape };

class TPrinterSetupDialog : public TComponent {
public:
  using TComponent::TComponent;

  int Copies() const { return copies_; }
  void SetCopies(int n) { copies_ = n < 1 ? 1 : n; }
  TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation o) { orientation_ = o; }

  // Shows "Nenhuma impressora configurada." and returns false: nothing was set up.
  bool Execute();

private:
  int copies_ = 1;
  TPrinterOrientation orientation_ = TPrinterOrientation::Portrait;
};

}  // namespace mac
