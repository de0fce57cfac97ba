#pragma once

#include <string>
#include <vector>

#include "base/Error.h"
#include "check/Checks.h"
#include "view/View.h"

namespace sim {

// What the command line `scorewarp-sim [options] [PLUGIN]...` asks for.
struct CommandLineOptions {
  // Where console lines come from, in the order given.
  struct Source {
    enum Kind { Line, Script } kind;
    std::string text;  // the line, or the script's file name ("-" for standard input)
    bool operator==(const Source&) const = default;
  };
  std::vector<Source> sources;
  std::string pluginPath;  // the first PLUGIN; empty: the plug-in beside the executable
  // Every PLUGIN after the first, loaded beside it in the order given.
  std::vector<std::string> morePluginPaths;
  bool trace = false;
  bool help = false;
  bool version = false;
  // Validate the plug-in with the checks of Checks.h instead of running lines.
  bool check = false;
  // After the lines: write a frame of the host's view to this PNG; open the live window.
  std::string screenshot;
  bool window = false;
  // With the window: write its session to this file as console lines that replay it.
  std::string record;
  WindowRecord windowRecord;  // where and with what start the command line writes it
  // Reload a plug-in whose file changed while the host waits for input (Watch.h).
  bool watch = false;
  CheckOptions checkOptions;
  // Print the checks' names and descriptions instead.
  bool listChecks = false;
};

// Options the command line cannot accept; the message is GNU's wording for it
// ("unrecognized option '--x'", "option requires an argument -- 'c'").
class OptionError : public Error {
 public:
  using Error::Error;
};

// Reads the arguments after the program name, as GNU getopt_long does: long options may be
// abbreviated and take `--name=VALUE` or `--name VALUE`, short ones `-cVALUE` or `-c VALUE`,
// options and PLUGIN may come in any order (unless POSIXLY_CORRECT is set), `--` ends the
// options. Throws OptionError when they are wrong. Not reentrant (getopt's state is global).
CommandLineOptions parseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string usageText();

// The text of --version: "scorewarp-sim VERSION".
std::string versionText();

}  // namespace sim
