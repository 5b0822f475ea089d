#pragma once
// The command line of mac-host:
//   mac-host [--config host.toml] [--script FILE | --web ADDRESS]
//   mac-host init-local-db [--config host.toml] [--demo]
//   mac-host --version
#include <ostream>

#include "hostapp/FrontEnd.h"

namespace mac::hostapp {

// Exit statuses: 0 done; 1 an expectation of the script failed; 2 the host could not start
// (bad command line, configuration, local database, module, script file or syntax, or a
// front end this program does not offer).
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const FrontEndFactories& frontEnds = {});

}  // namespace mac::hostapp
