#pragma once
// What the step "show NAME" writes: the state of a component, for whoever reads the
// transcript while writing a script.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace mac::hostapp::script {

// The first line names the component and its state (the main window: the screens open over
// it, frontmost first); a grid or a data set adds a line per row ("| a | b |", the current
// row marked with '>').
std::vector<std::string> Describe(TComponent* c);

}  // namespace mac::hostapp::script
