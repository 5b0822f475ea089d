#pragma once
#include <string>

namespace mac {

// Shows the text as an error message box; with abort true it then raises the silent abort,
// which ends the calling handler (and cancels the data-set operation that called it).
void MensErro(const std::string& text, bool abort);

}  // namespace mac
