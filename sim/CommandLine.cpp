#include "CommandLine.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Checks.h"
#include "LineInput.h"
#include "Options.h"
#include "Platform.h"
#include "Prompt.h"
#include "Simulator.h"
#include "pluginsdk/TracingBackend.h"
#include "view/View.h"

namespace sim {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
constexpr int kExitCannotStart = 2;
constexpr int kExitCheckFailed = 1;
constexpr int kExitWriteFailed = 4;

// The plug-in library (ScorewarpPlugin.so, or .dll) in the directory of the running executable.
std::string defaultPluginPath() { return besideExecutable(SCOREWARP_PLUGIN_FILE_NAME); }

// False once a write to either stream has failed: the run stops there, as nobody sees the rest.
bool writable(Simulator& simulator) {
  return simulator.console().out().good() && simulator.console().err().good();
}

// A script, or standard input, could not be read: the message names it and the system's reason.
class InputError : public Error {
 public:
  InputError(const std::string& name, int error)
      : Error(fmt::format("cannot read {}: {}", name, std::strerror(error))) {}
};

// How a script is named in messages: standard input by that name, a file in quotes.
std::string scriptName(const std::string& path) {
  return path == "-" ? "standard input" : "script " + pluginsdk::quoted(path);
}

// Opens the script file `path`; throws InputError when it is a directory or cannot be opened.
std::ifstream openScript(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(std::u8string(path.begin(), path.end()), ec)) {
    throw InputError(scriptName(path), EISDIR);
  }
  errno = 0;
  std::ifstream file(path);
  if (!file) throw InputError(scriptName(path), errno != 0 ? errno : ENOENT);
  return file;
}

// Runs every line of `in`; false when any failed. A line over the length limit is refused as a
// failed line. Throws InputError when reading fails.
bool runScript(Simulator& simulator, std::istream& in, const std::string& name,
               const std::string& path) {
  bool ok = true;
  LineInput input(in);
  std::string line;
  for (int number = 1; !simulator.quitRequested() && writable(simulator); ++number) {
    const LineInput::Result result = input.next(line);
    if (result == LineInput::Result::End) break;
    simulator.console().setLocation(name + ":" + std::to_string(number));
    if (result == LineInput::Result::TooLong) {
      simulator.console().error(fmt::format(
          "line longer than {} bytes refused; reading on at the next line", kMaxLineLength));
      ok = false;
    } else {
      ok = simulator.runLine(line) && ok;
    }
  }
  simulator.console().setLocation({});
  if (input.error() != 0) throw InputError(scriptName(path), input.error());
  return ok;
}

// Everything runCommandLine does but the final check of the output.
int runOptions(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, bool interactive) {
  CommandLineOptions options;
  try {
    options = parseCommandLine(args);
  } catch (const OptionError& e) {
    err << "scorewarp-sim: " << e.what() << "\n"
        << "Try 'scorewarp-sim --help' for more information.\n";
    return kExitCannotStart;
  }
  if (options.help) {
    out << usageText();
    return kExitOk;
  }
  if (options.version) {
    out << versionText();
    return kExitOk;
  }
  const std::string plugin = options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath;
  if (options.listChecks) {
    listChecks(out);
    return kExitOk;
  }
  if (options.check) {
    try {
      return runChecks(plugin, options.checkOptions, out) ? kExitOk : kExitCheckFailed;
    } catch (const Error& e) {
      err << "scorewarp-sim: " << e.what() << "\n";
      return kExitCannotStart;
    }
  }
  if ((options.window || !options.screenshot.empty()) && !viewBuilt()) {
    err << "scorewarp-sim: the view is not built: no --window or --screenshot\n";
    return kExitCannotStart;
  }
  // Scripts are opened before the plug-in loads: a missing one is a wrong option.
  std::vector<std::ifstream> files;
  try {
    for (const auto& source : options.sources) {
      if (source.kind != CommandLineOptions::Source::Script || source.text == "-") continue;
      files.push_back(openScript(source.text));
    }
  } catch (const InputError& e) {
    err << "scorewarp-sim: " << pluginsdk::escaped(e.what()) << "\n";
    return kExitCannotStart;
  }

  Simulator simulator(out, err, {.trace = options.trace});
  try {
    simulator.load(plugin);
  } catch (const Error& e) {
    simulator.console().error(e.what());
    return kExitCannotStart;
  }

  bool ok = true;
  // The live window takes its lines from its console pane, not from standard input.
  const bool readInput = options.sources.empty() && !options.window;
  const bool prompting = readInput && interactive;
  bool unreadable = false;
  try {
    if (prompting) {
      runPrompt(simulator);
    } else if (readInput) {
      ok = runScript(simulator, in, "stdin", "-");
    }
    std::size_t nextFile = 0;
    for (const auto& source : options.sources) {
      if (!writable(simulator)) break;
      if (source.kind == CommandLineOptions::Source::Line) {
        simulator.console().setLocation("-c");
        ok = simulator.runLine(source.text) && ok;
        simulator.console().setLocation({});
      } else if (source.text == "-") {
        ok = runScript(simulator, in, "stdin", "-") && ok;
      } else {
        ok = runScript(simulator, files[nextFile++], source.text, source.text) && ok;
      }
    }
  } catch (const InputError& e) {
    // What was read ran; the rest of the run is lost, so it cannot count as one that ran.
    simulator.console().error(e.what());
    unreadable = true;
  }
  if (options.window) {
    if (int status = simulator.view().openWindow(err, options.screenshot); status != kExitOk) {
      simulator.unload();
      return status;
    }
  } else if (!options.screenshot.empty()) {
    try {
      simulator.view().screenshot(options.screenshot);
    } catch (const Error& e) {
      err << "scorewarp-sim: " << e.what() << "\n";
      ok = false;
    }
  }
  // A UI action waits for the next frame; at the end of the run none will come.
  if (std::size_t pending = simulator.pendingUiActions(); pending > 0) {
    err << "scorewarp-sim: " << pending
        << " UI action(s) never performed: no frame followed them\n";
    ok = false;
  }
  // The unload that ends the run is part of it: a plug-in that fails there fails the run.
  if (simulator.unload() && simulator.lastUnload().failed) ok = false;
  if (simulator.loadFailed() || unreadable) return kExitCannotStart;
  // At the prompt each failed line was reported to the one who typed it, who went on: a typo
  // is no failure of the session.
  if (prompting) return kExitOk;
  return ok ? kExitOk : kExitLineFailed;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive) {
  const int status = runOptions(args, in, out, err, interactive);
  // Standard output is written in blocks: what is still buffered goes now, and a write that
  // failed on the way (a full disk, a closed pipe) fails the run, as nobody got the output.
  out.flush();
  if (out.good() && err.good()) return status;
  err << "scorewarp-sim: write error on standard " << (out.good() ? "error" : "output") << '\n'
      << std::flush;
  return kExitWriteFailed;
}

}  // namespace sim
