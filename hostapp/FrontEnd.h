#pragma once
// A front end drives the host's screens: it feeds the application's input and shows what the
// screens show. The host builds the session and hands it to one front end, which maps its
// events onto HostInput (hostapp/HostInput.h) and the platform's user entry points.
#include <functional>
#include <memory>
#include <string>

namespace mac::hostapp {

class HostSession;

class FrontEnd {
public:
  virtual ~FrontEnd() = default;
  // Sets its dialog service and event source, runs the application until the user (or the
  // script) is done, and returns the program's exit status.
  virtual int Run(HostSession& session) = 0;
};

// The interactive front ends a program offers, handed to the command line by its main; one
// left empty is not available in that program (a script always is).
struct FrontEndFactories {
  // The terminal, when no --script and no --web is given.
  std::function<std::unique_ptr<FrontEnd>()> Terminal;
  // The browser front end for --web ADDRESS (the option's text as given).
  std::function<std::unique_ptr<FrontEnd>(const std::string& address)> Web;
};

}  // namespace mac::hostapp
