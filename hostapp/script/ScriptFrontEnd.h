#pragma once
// The front end for automation: runs a script against the headless application and writes
// its transcript; the exit status is 1 when an expectation failed, else 0.
#include <ostream>
#include <vector>

#include "hostapp/FrontEnd.h"
#include "hostapp/script/ScriptStep.h"

namespace mac::hostapp::script {

class ScriptFrontEnd : public FrontEnd {
public:
  ScriptFrontEnd(std::vector<Step> steps, std::ostream& out) : steps_(std::move(steps)), out_(out) {}
  int Run(HostSession& session) override;

private:
  std::vector<Step> steps_;
  std::ostream& out_;
};

}  // namespace mac::hostapp::script
