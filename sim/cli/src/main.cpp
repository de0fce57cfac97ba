// scorewarp-sim: the simulated host's command line.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "core/CrashReport.h"
#include "core/ExitStatus.h"
#include "core/Platform.h"

int main(int argc, char** argv) {
  // Before anything opens a file: one opened now must not become a standard stream.
  sim::reserveStandardStreams();
  sim::catchBrokenPipe();
  sim::installCrashHandlers();
  sim::setCrashFlush([] { std::cout.flush(); });
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool interactive = sim::standardInputIsTerminal();
    // Standard output is written in blocks unless it is a terminal. Reading a script from
    // standard input need not flush it; reading from a terminal does (std::cin stays tied), and
    // standard error flushes it before each message (std::cerr is tied to it).
    if (!interactive) std::cin.tie(nullptr);
    return sim::runCommandLine(args, std::cin, std::cout, std::cerr, interactive);
  } catch (const std::bad_alloc&) {
    // Where no line was running to report it as its own failure.
    std::cerr << "scorewarp-sim: out of memory\n";
    return sim::kExitFailed;
  }
}
