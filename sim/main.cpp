// scorewarp-sim: the simulated host's command line.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CrashReport.h"
#include "Platform.h"

int main(int argc, char** argv) {
  sim::installCrashHandlers();
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sim::runCommandLine(args, std::cin, std::cout, std::cerr,
                               sim::standardInputIsTerminal());
  } catch (const std::bad_alloc&) {
    // Where no line was running to report it as its own failure.
    std::cerr << "scorewarp-sim: out of memory\n";
    return 1;
  }
}
