#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What the command line asks for.
struct CommandLineOptions {
  // Where console lines come from, in the order given.
  struct Source {
    enum Kind { Line, Script } kind;
    std::string text;  // the line, or the script's file name ("-" for standard input)
  };
  std::vector<Source> sources;
  std::string pluginPath;  // empty: the plug-in beside the executable
  bool trace = false;
  bool help = false;
  // Validate the plug-in with the checks of Checks.h instead of running lines.
  bool check = false;
  // After the lines: write a frame of the host's view to this PNG; open the live window.
  std::string screenshot;
  bool window = false;
};

// Reads the options `scorewarp-sim [options] [PLUGIN]`. Nothing, after setting `error`, when
// they are wrong.
std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& args,
                                                   std::string& error);

// The text of --help.
std::string usageText();

// Runs the simulated host as the command line asks; returns the exit status: 0 when every line
// ran, 1 when a line failed, 2 when the plug-in could not be loaded or the options are wrong.
// With --check: 0 when every check passed, 1 when one failed or was skipped.
// `interactive` says whether standard input is a terminal to prompt at.
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive);

}  // namespace sim
