#include "CommandLine.h"

#include <filesystem>
#include <fstream>

#include "Checks.h"
#include "Error.h"
#include "Prompt.h"
#include "Simulator.h"
#include "view/View.h"

namespace sim {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
constexpr int kExitCannotStart = 2;
constexpr int kExitCheckFailed = 1;

// ScorewarpPlugin.so in the directory of the running executable.
std::string defaultPluginPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "ScorewarpPlugin.so";
  return (self.parent_path() / "ScorewarpPlugin.so").string();
}

// Runs every line of `in`; false when any failed.
bool runScript(Simulator& simulator, std::istream& in, const std::string& name) {
  bool ok = true;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    simulator.console().setLocation(name + ":" + std::to_string(number));
    ok = simulator.runLine(line) && ok;
  }
  simulator.console().setLocation({});
  return ok;
}

}  // namespace

std::string usageText() {
  return R"TEXT(usage: scorewarp-sim [options] [PLUGIN]

Runs a BakkesMod plug-in in a simulated host: a console, a freeplay arena and headless UI
frames. PLUGIN is the plug-in library (default: ScorewarpPlugin.so beside this program).

options:
  -c LINE     run the console line LINE (repeatable; lines run in order), then exit
  -f FILE     run the console lines of FILE ("-" for standard input), then exit
  --trace     print every SDK call the plug-in makes, as "trace: Class::method(args)"
  --check     validate PLUGIN instead: run a fixed list of named checks, from opening the
              library to unloading and reloading it, one line each ("check NAME: ok" or
              "check NAME: FAILED: reason"); not with -c, -f or --trace
  --screenshot FILE
              after the lines ran, draw a frame of the host's view (arena, settings window,
              the plug-in's window, console) and write it to FILE as a PNG; no display needed
  --window    after the lines ran, show the host in a live window until it is closed (F2
              shows the settings); with --screenshot, write its third frame and close
  -h, --help  print this text and exit

With neither -c nor -f, lines are read from a prompt when standard input is a terminal, and
from standard input otherwise. Type "help" for the console's commands.

exit status: 0 every line ran, 1 a line failed, 2 the plug-in could not be loaded, the
options are wrong, --window found no display, or this build has no view. With --check: 0
every check passed, 1 a check failed or was skipped, 2 the options are wrong.
)TEXT";
}

std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& args,
                                                   std::string& error) {
  CommandLineOptions options;
  bool positionalOnly = false;
  bool havePlugin = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!positionalOnly && (arg == "-c" || arg == "-f")) {
      if (i + 1 == args.size()) {
        error = "option " + arg + " needs an argument";
        return std::nullopt;
      }
      auto kind =
          arg == "-c" ? CommandLineOptions::Source::Line : CommandLineOptions::Source::Script;
      options.sources.push_back({kind, args[++i]});
    } else if (!positionalOnly && arg == "--trace") {
      options.trace = true;
    } else if (!positionalOnly && arg == "--screenshot") {
      if (i + 1 == args.size()) {
        error = "option --screenshot needs an argument";
        return std::nullopt;
      }
      options.screenshot = args[++i];
    } else if (!positionalOnly && arg == "--window") {
      options.window = true;
    } else if (!positionalOnly && arg == "--check") {
      options.check = true;
    } else if (!positionalOnly && (arg == "-h" || arg == "--help")) {
      options.help = true;
    } else if (!positionalOnly && arg == "--") {
      positionalOnly = true;
    } else if (!positionalOnly && arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (havePlugin) {
      error = "more than one plug-in given: " + options.pluginPath + " and " + arg;
      return std::nullopt;
    } else {
      options.pluginPath = arg;
      havePlugin = true;
    }
  }
  // The checks run no lines, and their host's output is not shown.
  if (options.check && (!options.sources.empty() || options.trace)) {
    error = "--check takes no -c, -f or --trace";
    return std::nullopt;
  }
  return options;
}

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive) {
  std::string error;
  std::optional<CommandLineOptions> options = parseCommandLine(args, error);
  if (!options) {
    err << "scorewarp-sim: " << error << "\n"
        << "try scorewarp-sim --help\n";
    return kExitCannotStart;
  }
  if (options->help) {
    out << usageText();
    return kExitOk;
  }
  const std::string plugin =
      options->pluginPath.empty() ? defaultPluginPath() : options->pluginPath;
  if (options->check) return runChecks(plugin, out) ? kExitOk : kExitCheckFailed;
  if ((options->window || !options->screenshot.empty()) && !viewBuilt()) {
    err << "scorewarp-sim: the view is not built: no --window or --screenshot\n";
    return kExitCannotStart;
  }
  // Scripts are opened before the plug-in loads: a missing one is a wrong option.
  std::vector<std::ifstream> files;
  for (const auto& source : options->sources) {
    if (source.kind != CommandLineOptions::Source::Script || source.text == "-") continue;
    files.emplace_back(source.text);
    if (!files.back()) {
      err << "scorewarp-sim: cannot read script \"" << source.text << "\"\n";
      return kExitCannotStart;
    }
  }

  Simulator simulator(out, err, {.trace = options->trace});
  if (!simulator.load(plugin)) return kExitCannotStart;

  bool ok = true;
  if (options->sources.empty() && !options->window) {
    ok = interactive ? runPrompt(simulator) : runScript(simulator, in, "stdin");
  }
  std::size_t nextFile = 0;
  for (const auto& source : options->sources) {
    if (source.kind == CommandLineOptions::Source::Line) {
      simulator.console().setLocation("-c");
      ok = simulator.runLine(source.text) && ok;
      simulator.console().setLocation({});
    } else if (source.text == "-") {
      ok = runScript(simulator, in, "stdin") && ok;
    } else {
      ok = runScript(simulator, files[nextFile++], source.text) && ok;
    }
  }
  if (options->window) {
    if (int status = simulator.view().openWindow(err, options->screenshot); status != kExitOk) {
      simulator.unload();
      return status;
    }
  } else if (!options->screenshot.empty()) {
    try {
      simulator.view().screenshot(options->screenshot);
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
  simulator.unload();
  if (simulator.loadFailed()) return kExitCannotStart;
  return ok ? kExitOk : kExitLineFailed;
}

}  // namespace sim
