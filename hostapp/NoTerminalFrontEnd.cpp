// This build has no interactive terminal front end: the host runs scripts only.
#include "hostapp/FrontEnd.h"

namespace mac::hostapp {

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd() { return nullptr; }

}  // namespace mac::hostapp
