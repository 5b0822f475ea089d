#pragma once
// What an editor held before each change typed into it, newest last, so that Ctrl+Z steps
// back through one edit session; the editor forgets it when a session starts or its text is
// assigned from outside.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mac {

struct EditState {
  std::string Text;
  int Caret = 0;   // characters
  int Anchor = 0;  // the selection runs from here to the caret
};

class EditUndo {
public:
  void Remember(EditState before) { steps_.push_back(std::move(before)); }
  // The state before the last change still remembered, taken off the stack.
  std::optional<EditState> Back() {
    if (steps_.empty()) return std::nullopt;
    EditState last = std::move(steps_.back());
    steps_.pop_back();
    return last;
  }
  void Forget() { steps_.clear(); }

private:
  std::vector<EditState> steps_;
};

}  // namespace mac
