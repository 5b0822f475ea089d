/*
 * Hands the command line its terminal and web front ends as factories, so neither is built here,
 * and returns its result as the exit code.
 */
#include <iostream>

#include "hostapp/CommandLine.h"
#include "hostapp/tui/TerminalFrontEnd.h"
#include "hostapp/web/WebFrontEnd.h"

int main(int argc, char** argv) {
  mac::hostapp::FrontEndFactories frontEnds;
  frontEnds.Terminal = [] { return std::make_unique<mac::hostapp::tui::TerminalFrontEnd>(); };
  frontEnds.Web = [](const std::string& address) { return mac::hostapp::web::MakeWebFrontEnd(address, std::cout); };
  return mac::hostapp::RunCommandLine(argc, argv, std::cout, std::cerr, frontEnds);
}
