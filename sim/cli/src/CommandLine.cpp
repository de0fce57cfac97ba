#include "cli/CommandLine.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "Options.h"
#include "Prompt.h"
#include "Scripts.h"
#include "Watch.h"
#include "WriteReason.h"
#include "base/ExitStatus.h"
#include "base/MessagePrefix.h"
#include "base/Platform.h"
#include "base/SignalUse.h"
#include "base/WholeFile.h"
#include "check/Checks.h"
#include "core/Simulator.h"
#include "loading/Loader.h"
#include "text/Escape.h"
#include "view/View.h"

namespace sim {

namespace {

using Scripts = std::vector<std::unique_ptr<Script>>;

// The plug-in the options name, else the library (ScorewarpPlugin.so, or .dll) shipped with the
// running executable: beside it in the build tree, in the installed tree's library folder.
std::string pluginPath(const CommandLineOptions& options) {
  if (!options.pluginPath.empty()) return options.pluginPath;
  return shippedFile(SCOREWARP_PLUGIN_FILE_NAME);
}

// ---- What is answered without a host: wrong options, the texts, the checks

int refuseOptions(std::ostream& err, const OptionError& e) {
  err << kMessagePrefix << e.what() << "\n"
      << "Try 'scorewarp-sim --help' for more information.\n";
  return kExitCannotStart;
}

int printText(std::ostream& out, const std::string& text) {
  out << text;
  return kExitOk;
}

int printCheckList(const std::vector<std::string>& only, std::ostream& out, std::ostream& err) {
  try {
    listChecks(out, only);
  } catch (const Error& e) {
    err << kMessagePrefix << e.what() << "\n";
    return kExitCannotStart;
  }
  return kExitOk;
}

// Validates the plug-in with the checks, each host given the view, as the command line's own.
int checkPlugin(CheckOptions options, const std::string& plugin, std::ostream& out,
                std::ostream& err) {
  options.attach = [](Simulator& simulator) { attachView(simulator); };
  try {
    return runChecks(plugin, options, out) ? kExitOk : kExitFailed;
  } catch (const Error& e) {
    err << kMessagePrefix << e.what() << "\n";
    return kExitCannotStart;
  }
}

bool needsView(const CommandLineOptions& options) {
  return options.window || !options.screenshot.empty();
}

int refuseMissingView(std::ostream& err) {
  err << kMessagePrefix << "the view is not built: no --window or --screenshot\n";
  return kExitCannotStart;
}

// A live window that cannot open is known before the plug-in loads and any line runs.
int refuseWindow(std::ostream& err, const std::string& fault) {
  err << kMessagePrefix << "--window: " << text::escaped(fault) << "\n";
  return kExitCannotStart;
}

// ---- The record of a live window's session

// A record's start: how it was made, then the lines the run was given before the window, so
// that `-f` of the record starts from the same state (a script's lines copied under a comment
// naming it).
std::string recordHeader(const std::vector<std::string>& args, const CommandLineOptions& options) {
  std::string header = "# a live window's session, recorded by: scorewarp-sim";
  for (const std::string& arg : args) header += " " + text::shellWord(arg);
  header += "\n";
  for (const auto& source : options.sources) {
    if (source.kind == CommandLineOptions::Source::Line) {
      header += source.text + "\n";
      continue;
    }
    header += "# -f " + text::escaped(source.text) + "\n";
    std::ifstream script(source.text, std::ios::binary);
    std::string lines{std::istreambuf_iterator<char>(script), {}};
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    header += lines;
  }
  return header;
}

// A record that cannot be written is known before the plug-in loads and the window opens.
int refuseRecord(std::ostream& err, const Error& e) {
  err << kMessagePrefix << text::escaped(e.what()) << "\n";
  return kExitCannotStart;
}

// ---- The lines of a run

// How the lines of a run, and what followed them, went.
struct LinesRun {
  bool ok = true;              // no line failed, nor what followed the lines
  bool unreadable = false;     // a script failed while being read
  int sessionErrors = 0;       // errors printed by the lines of an interactive session
  int windowStatus = kExitOk;  // the status the live window ended with
};

// Runs the interactive prompt; the number of errors its lines printed.
int runSession(Simulator& simulator) {
  const int before = simulator.console().errorCount();
  if (!stopped(simulator)) runPrompt(simulator);
  return simulator.console().errorCount() - before;
}

// Runs each -c line and -f script in the order given, all one run: `quit` in one ends them all.
// False when any line failed.
bool runSources(Simulator& simulator, const CommandLineOptions& options, std::istream& in,
                const Scripts& scripts) {
  bool ok = true;
  std::size_t nextScript = 0;
  for (const auto& source : options.sources) {
    if (stopped(simulator)) break;
    if (source.kind == CommandLineOptions::Source::Line) {
      simulator.console().setLocation("-c");
      ok = simulator.runLine(source.text) && ok;
      simulator.console().setLocation({});
    } else if (source.text == "-") {
      ok = runScript(simulator, in, kStandardInput, "-") && ok;
    } else {
      Script& script = *scripts[nextScript++];
      ok = runScript(simulator, script.stream, script.fd, source.text) && ok;
    }
  }
  return ok;
}

// Runs the run's lines: the prompt or standard input when no -c or -f was given (and no live
// window, which takes its lines from its console pane), else the sources in their order.
LinesRun runLines(Simulator& simulator, const CommandLineOptions& options, std::istream& in,
                  const Scripts& scripts, bool prompting) {
  LinesRun run;
  try {
    if (prompting) {
      run.sessionErrors = runSession(simulator);
    } else if (options.sources.empty() && !options.window) {
      run.ok = runScript(simulator, in, kStandardInput, "-");
    }
    run.ok = runSources(simulator, options, in, scripts) && run.ok;
  } catch (const InputError& e) {
    // What was read ran; the rest of the run is lost, so it cannot count as one that ran.
    simulator.console().error(e.what());
    run.unreadable = true;
  }
  return run;
}

// ---- What follows the lines

// The live window is a session like the prompt: what its lines and keys did is shown there.
void runWindow(Simulator& simulator, View& view, const CommandLineOptions& options,
               std::ostream& err, LinesRun& run) {
  const int before = simulator.console().errorCount();
  // Under --watch the window polls the watch between its frames.
  WindowWatch watch;
  if (PluginWatch* active = activeWatch()) {
    watch = [active] {
      std::vector<std::string> reloaded;
      active->poll(&reloaded);
      return reloaded;
    };
  }
  run.windowStatus = view.openWindow(err, options.screenshot, options.windowRecord, watch);
  run.sessionErrors += simulator.console().errorCount() - before;
}

void writeScreenshot(Simulator& simulator, View& view, const std::string& path, LinesRun& run) {
  try {
    view.screenshot(path);
  } catch (const Error& e) {
    simulator.console().error(e.what());
    run.ok = false;
  }
}

// A UI action waits for the next frame; at the end of the run none will come.
void refuseWaitingUiActions(Simulator& simulator, LinesRun& run) {
  const std::size_t pending = simulator.pendingUiActions();
  if (pending == 0 || stopSignal() != 0) return;
  simulator.console().error(
      fmt::format("{} UI action(s) never performed: no frame followed them", pending));
  run.ok = false;
}

// The live window or the screenshot the options ask for, then the UI actions left waiting.
// The window is a session of its own: a `quit` among the lines ended the run before it.
void afterLines(Simulator& simulator, View& view, const CommandLineOptions& options,
                std::ostream& err, LinesRun& run) {
  if (stopSignal() != 0) return;
  if (options.window) {
    if (!simulator.quitRequested()) runWindow(simulator, view, options, err, run);
    if (run.windowStatus != kExitOk) return;
  } else if (!options.screenshot.empty()) {
    writeScreenshot(simulator, view, options.screenshot, run);
  }
  refuseWaitingUiActions(simulator, run);
}

// Says which signal stopped the run, if one did, and unloads the plug-in. The unload that ends
// the run is part of it: a plug-in that fails there fails the run.
void endRun(Simulator& simulator, LinesRun& run) {
  if (const int signal = stopSignal(); signal != 0) {
    simulator.console().error(fmt::format("stopped by {}", signalName(signal)));
  }
  if (simulator.unload() && simulator.lastUnload().failed) run.ok = false;
}

// The status of a run whose plug-in is unloaded.
int statusOf(Simulator& simulator, const LinesRun& run) {
  if (const int signal = stopSignal(); signal != 0) return exitStatusOfSignal(signal);
  if (run.windowStatus != kExitOk) return run.windowStatus;
  if (simulator.loadFailed() || run.unreadable) return kExitCannotStart;
  // Every error printed counts, but those of an interactive session's own lines: each was shown
  // to the one who typed it, who went on, and a typo is no failure of the session. Errors while
  // the plug-in loaded or at the final unload were not.
  if (simulator.console().errorCount() > run.sessionErrors) return kExitFailed;
  return run.ok ? kExitOk : kExitFailed;
}

// Runs the plug-in in a host with the view: loads it, runs the lines and what follows them,
// and unloads it.
int runHost(const CommandLineOptions& options, const std::string& plugin, std::istream& in,
            std::ostream& out, std::ostream& err, bool interactive) {
  // Open the scripts before the plug-in loads: a missing one is a wrong option.
  Scripts scripts;
  try {
    scripts = openScripts(options);
  } catch (const InputError& e) {
    err << kMessagePrefix << text::escaped(e.what()) << "\n";
    return kExitCannotStart;
  }
  // From here on a signal stops the run between lines, and the plug-in is unloaded.
  catchStopSignals();

  // Under --watch the files can be rebuilt while their code runs: a copy of each is mapped.
  setLoadFromCopies(options.watch);
  // Make the host, attach its view and load the plug-in.
  Simulator simulator(out, err, {.trace = options.trace});
  // The run's lines may hold expectations (expect_line) about what it printed.
  simulator.console().setKeepsPrinted(true);
  View& view = attachView(simulator);
  try {
    simulator.load(plugin);
    for (const std::string& more : options.morePluginPaths) simulator.load(more);
  } catch (const Error& e) {
    simulator.console().error(e.what());
    return stopSignal() != 0 ? exitStatusOfSignal(stopSignal()) : kExitCannotStart;
  }

  // Under --watch the files as loaded are the ones a change is measured from.
  PluginWatch watch(simulator);
  if (options.watch) {
    watch.poll();
    setActiveWatch(&watch);
  }
  // Run the lines and what follows them; unload the plug-in.
  const bool prompting = options.sources.empty() && !options.window && interactive;
  LinesRun run = runLines(simulator, options, in, scripts, prompting);
  afterLines(simulator, view, options, err, run);
  setActiveWatch(nullptr);
  endRun(simulator, run);
  return statusOf(simulator, run);
}

// Everything runCommandLine does but the final check of the output.
int runOptions(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, bool interactive) {
  // Read the options: wrong ones end the run before anything starts.
  CommandLineOptions options;
  try {
    options = parseCommandLine(args);
  } catch (const OptionError& e) {
    return refuseOptions(err, e);
  }
  // The files to write mean what they meant where the run started, whatever folder a plug-in
  // moves to (a plug-in's path: Simulator::load; the scripts are opened before any loads).
  options.screenshot = fromStartFolder(options.screenshot);
  if (!options.record.empty()) {
    options.windowRecord = {fromStartFolder(options.record), recordHeader(args, options)};
  }
  options.checkOptions.junit = fromStartFolder(options.checkOptions.junit);
  // Answer what needs no plug-in.
  if (options.help) return printText(out, usageText());
  if (options.version) return printText(out, versionText());
  if (options.listChecks) return printCheckList(options.checkOptions.only, out, err);
  // Validate the plug-in, or run it in the host.
  const std::string plugin = pluginPath(options);
  if (options.check) return checkPlugin(options.checkOptions, plugin, out, err);
  if (needsView(options) && !viewBuilt()) return refuseMissingView(err);
  if (options.window) {
    if (const std::string fault = windowUnavailable(); !fault.empty()) {
      return refuseWindow(err, fault);
    }
  }
  if (!options.record.empty()) {
    try {
      requireWritableFile(options.windowRecord.path, "record");
    } catch (const Error& e) {
      return refuseRecord(err, e);
    }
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
  const std::string reason = writeFailureReason(out.good() ? err : out);
  err << kMessagePrefix << "write error on standard " << (out.good() ? "error" : "output")
      << (reason.empty() ? "" : ": " + reason) << '\n'
      << std::flush;
  return kExitWriteFailed;
}

}  // namespace sim
