#pragma once
// What the dialog service's boxes need from the front end: to be painted over the screens
// and to read the keys while they are open.
#include <functional>
#include <optional>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/KeyMapping.h"

namespace mac::hostapp::tui {

class DialogHost {
public:
  virtual ~DialogHost() = default;
  // Boxes are painted over the screens in the order they were pushed.
  virtual void PushOverlay(std::function<void(CellBuffer&)> paint) = 0;
  virtual void PopOverlay() = 0;
  virtual void Redraw() = 0;
  // nullopt once the terminal is gone.
  virtual std::optional<TerminalInput> ReadInput() = 0;
};

}  // namespace mac::hostapp::tui
