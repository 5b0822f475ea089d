#include <iostream>

#include "hostapp/CommandLine.h"
#include "hostapp/tui/TerminalFrontEnd.h"

int main(int argc, char** argv) {
  mac::hostapp::FrontEndFactories frontEnds;
  frontEnds.Terminal = [] { return std::make_unique<mac::hostapp::tui::TerminalFrontEnd>(); };
  return mac::hostapp::RunCommandLine(argc, argv, std::cout, std::cerr, frontEnds);
}
