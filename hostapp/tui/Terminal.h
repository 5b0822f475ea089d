#pragma once
// The terminal through ncursesw: set up on construction, always ended (endwin) on
// destruction, also when an exception leaves the front end. Writes a cell buffer, reads keys
// (an Esc followed quickly by another key is that key held with Alt) and mouse clicks.
#include <map>
#include <optional>
#include <utility>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/FormPainter.h"
#include "hostapp/tui/KeyMapping.h"

namespace mac::hostapp::tui {

struct MouseClick {
  int Col = 0;
  int Row = 0;
};

class Terminal {
public:
  // Throws std::runtime_error when standard input and output are no terminal.
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int Cols() const;
  int Rows() const;
  ColorDepth Depth() const { return depth_; }

  void Draw(const CellBuffer& buffer, const CaretPosition& caret);
  // The next input; nullopt once the terminal is gone (input closed) or the program was asked
  // to stop (SIGTERM, SIGHUP).
  std::optional<InputEvent> Read();
  // The click reported by the last Mouse input, if it was a button press.
  std::optional<MouseClick> LastClick() const { return click_; }

private:
  int PairFor(int fg, int bg);
  ColorDepth depth_ = ColorDepth::Monochrome;
  ExtendedKeys extended_;
  std::map<std::pair<int, int>, int> pairs_;
  std::optional<MouseClick> click_;
  int errors_ = 0;
};

}  // namespace mac::hostapp::tui
