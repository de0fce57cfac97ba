#include "CommandLine.h"

#include <filesystem>
#include <fstream>

#include "Checks.h"
#include "Options.h"
#include "Platform.h"
#include "Prompt.h"
#include "Simulator.h"

namespace sim {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
constexpr int kExitCannotStart = 2;
constexpr int kExitCheckFailed = 1;

// The plug-in library (ScorewarpPlugin.so, or .dll) in the directory of the running executable.
std::string defaultPluginPath() { return besideExecutable(SCOREWARP_PLUGIN_FILE_NAME); }

// Runs every line of `in`; false when any failed.
bool runScript(Simulator& simulator, std::istream& in, const std::string& name) {
  bool ok = true;
  std::string line;
  for (int number = 1; !simulator.quitRequested() && std::getline(in, line); ++number) {
    simulator.console().setLocation(name + ":" + std::to_string(number));
    ok = simulator.runLine(line) && ok;
  }
  simulator.console().setLocation({});
  return ok;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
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
  // Scripts are opened before the plug-in loads: a missing one is a wrong option.
  std::vector<std::ifstream> files;
  for (const auto& source : options.sources) {
    if (source.kind != CommandLineOptions::Source::Script || source.text == "-") continue;
    files.emplace_back(source.text);
    if (!files.back()) {
      err << "scorewarp-sim: cannot read script \"" << source.text << "\"\n";
      return kExitCannotStart;
    }
  }

  Simulator simulator(out, err, {.trace = options.trace});
  try {
    simulator.load(plugin);
  } catch (const Error& e) {
    simulator.console().error(e.what());
    return kExitCannotStart;
  }

  bool ok = true;
  const bool prompting = options.sources.empty() && interactive;
  if (prompting) {
    runPrompt(simulator);
  } else if (options.sources.empty()) {
    ok = runScript(simulator, in, "stdin");
  }
  std::size_t nextFile = 0;
  for (const auto& source : options.sources) {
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
  // A UI action waits for the next frame; at the end of the run none will come.
  if (std::size_t pending = simulator.pendingUiActions(); pending > 0) {
    err << "scorewarp-sim: " << pending
        << " UI action(s) never performed: no frame followed them\n";
    ok = false;
  }
  simulator.unload();
  if (simulator.loadFailed()) return kExitCannotStart;
  // At the prompt each failed line was reported to the one who typed it, who went on: a typo
  // is no failure of the session.
  if (prompting) return kExitOk;
  return ok ? kExitOk : kExitLineFailed;
}

}  // namespace sim
