#include "cli/CommandLine.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "LineInput.h"
#include "Options.h"
#include "Prompt.h"
#include "check/Checks.h"
#include "core/ExitStatus.h"
#include "core/Platform.h"
#include "core/Simulator.h"
#include "pluginsdk/TracingBackend.h"
#include "view/View.h"

namespace sim {

namespace {

constexpr int kStandardInput = 0;

// The plug-in library (ScorewarpPlugin.so, or .dll) in the directory of the running executable.
std::string defaultPluginPath() { return besideExecutable(SCOREWARP_PLUGIN_FILE_NAME); }

// False once a write to either stream has failed: the run stops there, as nobody sees the rest.
bool writable(Simulator& simulator) {
  return simulator.console().out().good() && simulator.console().err().good();
}

// True once no more lines may run: `quit` or `exit` ran, a signal asked the run to stop, or a
// write failed.
bool stopped(Simulator& simulator) {
  return simulator.quitRequested() || stopSignal() != 0 || !writable(simulator);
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

// A script file opened for the run: the stream its lines are read from, and the descriptor a
// stop signal ends a read of (-1 where the platform names none).
struct Script {
  std::unique_ptr<std::streambuf> buffer;
  std::istream stream{nullptr};
  int fd = -1;
};

// Opens the script file `path`; throws InputError when it is a directory or cannot be opened.
std::unique_ptr<Script> openScript(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(std::u8string(path.begin(), path.end()), ec)) {
    throw InputError(scriptName(path), EISDIR);
  }
  auto script = std::make_unique<Script>();
#if defined(_WIN32)
  auto file = std::make_unique<std::filebuf>();
  errno = 0;
  if (file->open(path, std::ios::in) == nullptr) {
    throw InputError(scriptName(path), errno != 0 ? errno : ENOENT);
  }
  script->buffer = std::move(file);
#else
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw InputError(scriptName(path), errno);
  script->buffer = std::make_unique<DescriptorBuffer>(fd);
  script->fd = fd;
#endif
  script->stream.rdbuf(script->buffer.get());
  return script;
}

// Runs every line of `in` (read from descriptor `fd`, -1 when unknown) until the input ends or
// the run stops; false when any failed. A line over the length limit is refused as a failed
// line. Throws InputError when reading fails.
bool runScript(Simulator& simulator, std::istream& in, int fd, const std::string& name,
               const std::string& path) {
  bool ok = true;
  LineInput input(in);
  std::string line;
  for (int number = 1; !stopped(simulator); ++number) {
    LineInput::Result result = LineInput::Result::End;
    {
      const StopEndsReadOf stopEndsRead(fd);
      result = input.next(line);
    }
    // A stop that ended the read leaves a line cut short, or none: nothing more runs.
    if (result == LineInput::Result::End || stopSignal() != 0) break;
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
  if (input.error() != 0 && stopSignal() == 0) throw InputError(scriptName(path), input.error());
  return ok;
}

// How the lines of a run went.
struct LinesRun {
  bool ok = true;           // no line failed
  bool unreadable = false;  // a script failed while being read
  int sessionErrors = 0;    // errors printed by the lines of an interactive session
};

// Runs the run's lines: the prompt or standard input when no -c or -f was given (and no live
// window, which takes its lines from its console pane), else each source in the order given,
// all one run: `quit` in one ends them all.
LinesRun runLines(Simulator& simulator, const CommandLineOptions& options, std::istream& in,
                  std::vector<std::unique_ptr<Script>>& scripts, bool prompting) {
  LinesRun run;
  const bool readInput = options.sources.empty() && !options.window;
  try {
    if (prompting) {
      const int before = simulator.console().errorCount();
      if (!stopped(simulator)) runPrompt(simulator);
      run.sessionErrors = simulator.console().errorCount() - before;
    } else if (readInput) {
      run.ok = runScript(simulator, in, kStandardInput, "stdin", "-");
    }
    std::size_t nextScript = 0;
    for (const auto& source : options.sources) {
      if (stopped(simulator)) break;
      if (source.kind == CommandLineOptions::Source::Line) {
        simulator.console().setLocation("-c");
        run.ok = simulator.runLine(source.text) && run.ok;
        simulator.console().setLocation({});
      } else if (source.text == "-") {
        run.ok = runScript(simulator, in, kStandardInput, "stdin", "-") && run.ok;
      } else {
        Script& script = *scripts[nextScript++];
        run.ok = runScript(simulator, script.stream, script.fd, source.text, source.text) && run.ok;
      }
    }
  } catch (const InputError& e) {
    // What was read ran; the rest of the run is lost, so it cannot count as one that ran.
    simulator.console().error(e.what());
    run.unreadable = true;
  }
  return run;
}

// What follows the lines: the live window or the screenshot the options ask for, and the UI
// actions left waiting. False when any of them failed; `status` is set when the window ends
// the run with a status of its own.
bool afterLines(Simulator& simulator, View& view, const CommandLineOptions& options,
                std::ostream& err, LinesRun& run, int& status) {
  bool ok = true;
  if (stopSignal() != 0) return ok;
  if (options.window) {
    const int before = simulator.console().errorCount();
    status = view.openWindow(err, options.screenshot);
    // The window is a session like the prompt: what its lines and keys did is shown there.
    run.sessionErrors += simulator.console().errorCount() - before;
    if (status != kExitOk) return false;
  } else if (!options.screenshot.empty()) {
    try {
      view.screenshot(options.screenshot);
    } catch (const Error& e) {
      simulator.console().error(e.what());
      ok = false;
    }
  }
  // A UI action waits for the next frame; at the end of the run none will come.
  if (std::size_t pending = simulator.pendingUiActions(); pending > 0 && stopSignal() == 0) {
    simulator.console().error(
        fmt::format("{} UI action(s) never performed: no frame followed them", pending));
    ok = false;
  }
  return ok;
}

// Loads the plug-in, runs the lines and what follows them, and unloads it: the run's status.
int runHost(const CommandLineOptions& options, const std::string& plugin, std::istream& in,
            std::ostream& out, std::ostream& err, bool interactive) {
  // Scripts are opened before the plug-in loads: a missing one is a wrong option.
  std::vector<std::unique_ptr<Script>> scripts;
  try {
    for (const auto& source : options.sources) {
      if (source.kind != CommandLineOptions::Source::Script || source.text == "-") continue;
      scripts.push_back(openScript(source.text));
    }
  } catch (const InputError& e) {
    err << "scorewarp-sim: " << pluginsdk::escaped(e.what()) << "\n";
    return kExitCannotStart;
  }
  // From here on a signal stops the run between lines, and the plug-in is unloaded.
  catchStopSignals();

  Simulator simulator(out, err, {.trace = options.trace});
  View& view = attachView(simulator);
  try {
    simulator.load(plugin);
  } catch (const Error& e) {
    simulator.console().error(e.what());
    return stopSignal() != 0 ? exitStatusOfSignal(stopSignal()) : kExitCannotStart;
  }
  const bool prompting = options.sources.empty() && !options.window && interactive;
  LinesRun run = runLines(simulator, options, in, scripts, prompting);
  int status = kExitOk;
  if (!afterLines(simulator, view, options, err, run, status)) run.ok = false;
  if (const int signal = stopSignal(); signal != 0) {
    simulator.console().error(fmt::format("stopped by {}", signalName(signal)));
  }
  // The unload that ends the run is part of it: a plug-in that fails there fails the run.
  if (simulator.unload() && simulator.lastUnload().failed) run.ok = false;
  if (const int signal = stopSignal(); signal != 0) return exitStatusOfSignal(signal);
  if (status != kExitOk) return status;
  if (simulator.loadFailed() || run.unreadable) return kExitCannotStart;
  // Every error printed counts, but those of an interactive session's own lines: each was shown
  // to the one who typed it, who went on, and a typo is no failure of the session. Errors while
  // the plug-in loaded or at the final unload were not.
  if (simulator.console().errorCount() > run.sessionErrors) run.ok = false;
  return run.ok ? kExitOk : kExitFailed;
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
    options.checkOptions.attach = [](Simulator& simulator) { attachView(simulator); };
    try {
      return runChecks(plugin, options.checkOptions, out) ? kExitOk : kExitFailed;
    } catch (const Error& e) {
      err << "scorewarp-sim: " << e.what() << "\n";
      return kExitCannotStart;
    }
  }
  if ((options.window || !options.screenshot.empty()) && !viewBuilt()) {
    err << "scorewarp-sim: the view is not built: no --window or --screenshot\n";
    return kExitCannotStart;
  }
  return runHost(options, plugin, in, out, err, interactive);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive) {
  const int status = runOptions(args, in, out, err, interactive);
  // Standard output is written in blocks: what is still buffered goes now, and a write that
  // failed on the way (a full disk, a closed pipe) fails the run, as nobody got the output. A
  // run a signal stopped keeps the signal's status.
  out.flush();
  if ((out.good() && err.good()) || stopSignal() != 0) return status;
  err << "scorewarp-sim: write error on standard " << (out.good() ? "error" : "output") << '\n'
      << std::flush;
  return kExitWriteFailed;
}

}  // namespace sim
