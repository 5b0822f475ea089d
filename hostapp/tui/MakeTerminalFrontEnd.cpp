// This build has the interactive terminal front end.
#include "hostapp/FrontEnd.h"
#include "hostapp/tui/TerminalFrontEnd.h"

namespace mac::hostapp {

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd() { return std::make_unique<tui::TerminalFrontEnd>(); }

}  // namespace mac::hostapp
