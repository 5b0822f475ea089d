#pragma once
// A front end drives the host's screens: it feeds the application's input and shows what the
// screens show. The host builds the session and hands it to one front end.
#include <memory>

namespace mac::hostapp {

class HostSession;

class FrontEnd {
public:
  virtual ~FrontEnd() = default;
  // Sets its dialog service and event source, runs the application until the user (or the
  // script) is done, and returns the program's exit status.
  virtual int Run(HostSession& session) = 0;
};

// The interactive terminal front end of this build, or null when the build has none.
std::unique_ptr<FrontEnd> MakeTerminalFrontEnd();

}  // namespace mac::hostapp
