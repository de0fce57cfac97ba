// scorewarp-sim: the simulated host's command line.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "LineInput.h"
#include "WriteReason.h"
#include "base/ExitStatus.h"
#include "base/HostProcess.h"
#include "base/HostStreams.h"
#include "base/MessagePrefix.h"
#include "base/Platform.h"
#include "cli/CommandLine.h"
#include "loading/CrashReport.h"

int main(int argc, char** argv) {
  // Before anything opens a file: one opened now must not become a standard stream.
  sim::reserveStandardStreams();
  // Before any plug-in code can take descriptors 1 and 2: the console and the host's messages
  // go to the streams the run started with.
  sim::keepStandardStreams();
  sim::writeToHostStreams();
  // Before any plug-in code can change it.
  sim::startFolder();
  sim::catchBrokenPipe();
  sim::installCrashHandlers();
  sim::installForkHandlers();
  sim::setCrashFlush([] { std::cout.flush(); });
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool interactive = sim::standardInputIsTerminal();
    // Standard output is written in blocks unless it is a terminal. The lines of a script are
    // read without flushing it, until the next read would wait (LineInput); the prompt flushes
    // it before each line it reads, and standard error before each message (std::cerr is tied
    // to it).
    if (!interactive) std::cin.tie(nullptr);
    // A write that fails is reported with the system's reason.
    const sim::KeepWriteReason outputReason(std::cout);
    const sim::KeepWriteReason errorReason(std::cerr);
    // Lines from standard input are read straight from its descriptor, as a script file's are:
    // the reader can then tell when the next read would wait. The prompt reads std::cin.
    sim::DescriptorBuffer standardInput(0, sim::DescriptorBuffer::Ownership::Borrowed);
    std::istream in(&standardInput);
    return sim::runCommandLine(args, in, std::cout, std::cerr, interactive);
  } catch (const std::bad_alloc&) {
    // Where no line was running to report it as its own failure.
    std::cerr << sim::kMessagePrefix << "out of memory\n";
    return sim::kExitFailed;
  }
}
