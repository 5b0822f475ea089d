#include <iostream>

#include "hostapp/CommandLine.h"

int main(int argc, char** argv) { return mac::hostapp::RunCommandLine(argc, argv, std::cout, std::cerr); }
