#pragma once
// What the dialog service's boxes need from the front end: to be painted over the screens
// and to read the keys while they are open.
#include <functional>
#include <optional>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/KeyMapping.h"
#include "hostapp/tui/StatusLine.h"

namespace mac::hostapp::tui {

class DialogHost {
public:
  virtual ~DialogHost() = default;
  // Boxes are painted over the screens in the order they were pushed; the status line shows
  // the keys of the last one (none for a box that reads no keys).
  virtual void PushOverlay(std::function<void(CellBuffer&)> paint, std::optional<std::vector<KeyHint>> keys) = 0;
  virtual void PopOverlay() = 0;
  virtual void Redraw() = 0;
  // Paints the boxes again over what the last Redraw showed, from any thread, reading
  // nothing of the application (the busy box's clock, while a call blocks the loop).
  virtual void RepaintOverlays() = 0;
  // nullopt once the terminal is gone.
  virtual std::optional<InputEvent> ReadInput() = 0;
};

}  // namespace mac::hostapp::tui
