// scorewarp-sim: the simulated host's command line.
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sim::runCommandLine(args, std::cin, std::cout, std::cerr, sim::standardInputIsTerminal());
}
