#pragma once
// The command line of mac-host:
//   mac-host [--config host.toml] [--script FILE]
//   mac-host init-local-db [--config host.toml] [--demo]
#include <ostream>

namespace mac::hostapp {

// Exit statuses: 0 done; 1 an expectation of the script failed; 2 the host could not start
// (bad command line, configuration, local database, module, script file or syntax).
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace mac::hostapp
