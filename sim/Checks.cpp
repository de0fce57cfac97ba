#include "Checks.h"

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "LineParser.h"
#include "Loader.h"
#include "Simulator.h"
#include "pluginsdk/TracingBackend.h"
#include "pluginsdk/plugin.h"

namespace sim {

namespace {

// A fault a check found; the message is the reason printed after FAILED.
struct CheckFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void require(bool condition, std::string_view reason) {
  if (!condition) throw CheckFailed(std::string(reason));
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

// The plug-in under check and what the checks learn about it, in the order they run.
struct Subject {
  explicit Subject(std::string libraryPath) : path(std::move(libraryPath)) {}
  ~Subject() { closeLibrary(); }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  // Gives the host's copy of the instance back, lets the library drop its own, and closes the
  // checks' handle, so that the simulated host then opens the library with fresh module state.
  void closeLibrary();

  std::string path;

  // The first checks look at the library through a handle of their own.
  DynamicLibrary library;
  PluginFactory getPlugin = nullptr;
  PluginTeardown deleteMe = nullptr;
  bool created = false;  // getPlugin was called
  std::shared_ptr<BakkesModPlugin> instance;

  // The later ones load it into a simulated host whose console goes to these buffers, which
  // outlive it: they are only read for the host's error messages.
  std::ostringstream out;
  std::ostringstream err;
  std::unique_ptr<Simulator> simulator;
};

void Subject::closeLibrary() {
  if (!library.isOpen()) return;
  instance.reset();
  if (created && deleteMe != nullptr) deleteMe();
  library.close();
  getPlugin = nullptr;
  deleteMe = nullptr;
}

void requireUnfilled(const BakkesModPlugin& plugin, std::string_view which) {
  require(!plugin.cvarManager, fmt::format("{} has cvarManager set before the host", which));
  require(!plugin.gameWrapper, fmt::format("{} has gameWrapper set before the host", which));
}

// The host's first error message since `from` (an offset into its error buffer), without the
// program's name; empty when there is none.
std::string firstError(const Subject& s, std::size_t from) {
  const std::string errors = s.err.str().substr(from);
  std::string first = errors.substr(0, errors.find('\n'));
  constexpr std::string_view kPrefix = "scorewarp-sim: ";
  if (first.starts_with(kPrefix)) first.erase(0, kPrefix.size());
  return first;
}

// Runs one step in the simulated host. Fails the check when the step failed or the host
// reported an error meanwhile (the reason is the host's first message, after `context` when
// given), or when `what` left more handles held than there were before it.
void hostStep(Subject& s, std::string_view what, std::string_view context,
              const std::function<bool()>& step) {
  const std::size_t from = s.err.str().size();
  const int before = s.simulator->backend().liveReferences();
  const bool ok = step();
  std::string error = firstError(s, from);
  if (!ok && error.empty()) error = "failed";
  if (!error.empty()) {
    // The console names a command that threw itself; say which line it was only otherwise.
    const bool named = context.empty() || error.starts_with(fmt::format("{}: ", context));
    throw CheckFailed(named ? error : fmt::format("{}: {}", context, error));
  }
  const int added = s.simulator->backend().liveReferences() - before;
  require(added <= 0, fmt::format("{} left {} handle(s) held", what, added));
}

// Loads the plug-in as a step of hostStep: a refusal is reported as the console would.
bool loadStep(Subject& s) {
  try {
    s.simulator->load(s.path);
    return true;
  } catch (const Error& e) {
    s.simulator->console().error(e.what());
    return false;
  }
}

void requireCleanUnload(Subject& s, std::string_view what) {
  const Simulator::UnloadReport& report = s.simulator->lastUnload();
  require(report.handlesHeld == 0,
          fmt::format("{} left {} handle(s) held", what, report.handlesHeld));
  require(!report.holdsConsoleOrGame,
          fmt::format("the plug-in still holds the console or the game after {}", what));
}

// ---- The checks, in the order they run. Each returns a note for its ok line, or throws.

// Guards against a path that is no file, or no library this system can load with its
// dependencies.
std::string checkOpens(Subject& s) {
  try {
    s.library = openPluginFile(s.path);
  } catch (const LoadError& e) {
    throw CheckFailed(e.reason());
  }
  return {};
}

// Guards against a library the host refuses or misreads: a missing export, a record for
// another host revision, a null text, or record entries that are not the exported functions.
std::string checkExports(Subject& s) {
  const Exports exports = resolveExports(s.library);
  const std::string fault = recordFault(exports);
  require(fault.empty(), fault);
  const auto [info, getPlugin, deleteMe] = exports;
  require(info->factoryEntry == getPlugin, "the record's factoryEntry is not getPlugin");
  require(info->teardownEntry == deleteMe, "the record's teardownEntry is not deleteMe");
  s.getPlugin = getPlugin;
  s.deleteMe = deleteMe;
  return {};
}

// Guards against a factory that builds an instance per call, moves its handle, or hands over
// an instance with the host's console or game already set.
std::string checkSingleInstance(Subject& s) {
  std::shared_ptr<BakkesModPlugin>* first = s.getPlugin();
  s.created = true;
  require(first != nullptr, "getPlugin returned a null address");
  BakkesModPlugin* instance = first->get();
  require(instance != nullptr, "getPlugin's handle holds no instance");
  std::shared_ptr<BakkesModPlugin>* second = s.getPlugin();
  require(second == first, "a second getPlugin returned another address");
  require(second->get() == instance, "a second getPlugin replaced the instance");
  requireUnfilled(*instance, "the instance");
  s.instance = *first;
  return {};
}

// Guards against a deleteMe that keeps the instance or breaks when called twice, and a
// factory that cannot build a new instance after it.
std::string checkTeardown(Subject& s) {
  std::shared_ptr<BakkesModPlugin>* handle = s.getPlugin();
  s.deleteMe();
  require(!*handle, "deleteMe left the instance in getPlugin's handle");
  require(s.instance.use_count() == 1, "after deleteMe the library still holds the instance");
  s.deleteMe();
  require(!*handle, "a second deleteMe filled getPlugin's handle");
  // The host still holds the old instance, so a new one cannot share its address.
  std::shared_ptr<BakkesModPlugin>* again = s.getPlugin();
  require(again == handle, "getPlugin after deleteMe returned another address");
  require(*again != nullptr && again->get() != s.instance.get(),
          "getPlugin after deleteMe built no new instance");
  requireUnfilled(**again, "the new instance");
  s.instance = *again;
  return {};
}

// Guards against a settings panel or window the host cannot reach from the BakkesModPlugin
// pointer, or names that leave it nothing to list, toggle or title.
std::string checkInterfaces(Subject& s) {
  require(s.instance != nullptr, "no instance to look at");
  auto* settings = dynamic_cast<PluginSettingsWindow*>(s.instance.get());
  auto* window = dynamic_cast<PluginWindow*>(s.instance.get());
  std::vector<std::string> absent;
  if (settings != nullptr) {
    require(!settings->settingsName().empty(), "settingsName is empty");
  } else {
    absent.emplace_back("no settings panel");
  }
  if (window != nullptr) {
    require(!window->menuKey().empty(), "menuKey is empty");
    require(!window->titleText().empty(), "titleText is empty");
  } else {
    absent.emplace_back("no window");
  }
  return absent.empty() ? std::string() : fmt::format("({})", joined(absent));
}

// Guards against an onLoad that throws, reports an error or keeps handles it was given.
std::string checkLoad(Subject& s) {
  s.closeLibrary();
  s.simulator = std::make_unique<Simulator>(s.out, s.err, Simulator::Options{});
  hostStep(s, "onLoad", "", [&] { return loadStep(s); });
  return {};
}

// Guards against a command that throws or reports an error when run bare in freeplay with the
// plug-in switched on, or keeps a handle once it returns.
std::string checkCommands(Subject& s) {
  Simulator& simulator = *s.simulator;
  // Each variable at its upper bound: an enable switch is then on.
  for (const std::string& name : simulator.pluginVariables()) {
    const Console::Variable* variable = simulator.console().findVariable(name);
    if (variable == nullptr || !variable->definition.hasMax) continue;
    const std::string line = name + " " + quoteWord(numberText(variable->definition.max));
    const std::string what = fmt::format("setting {}", name);
    hostStep(s, what, what, [&] { return simulator.runLine(line); });
  }
  simulator.game().mode = Mode::Freeplay;
  const std::vector<std::string> commands = simulator.pluginCommands();
  for (const std::string& name : commands) {
    const std::string what = pluginsdk::quoted(name);
    hostStep(s, what, name, [&] { return simulator.runLine(quoteWord(name)); });
  }
  return commands.empty() ? "(no commands)" : std::string();
}

// Guards against drawing that leaves Begin and End unbalanced, throws or keeps handles, in the
// settings panel and in the plug-in's open window.
std::string checkFrames(Subject& s) {
  Simulator& simulator = *s.simulator;
  PluginWindow* window = simulator.library()->window();
  std::string toggle;
  if (window != nullptr) {
    toggle = "togglemenu " + quoteWord(window->menuKey());
    hostStep(s, "windowOpened", "", [&] { return simulator.runLine(toggle); });
  }
  hostStep(s, "drawing", "", [&] { return simulator.runLine("frame 3"); });
  if (window != nullptr && simulator.windowOpen()) {
    hostStep(s, "windowClosed", "", [&] { return simulator.runLine(toggle); });
  }
  return {};
}

// Guards against a plug-in that keeps handles, the console or the game past its unload, or
// whose onUnload throws.
std::string checkUnload(Subject& s) {
  const std::size_t from = s.err.str().size();
  s.simulator->unload();
  // What the plug-in keeps first: the host's warnings about it are errors too.
  requireCleanUnload(s, "unload");
  const std::string error = firstError(s, from);
  require(error.empty(), error);
  return {};
}

// Guards against a library that stays in memory after unload, so that its module state would
// carry over into the next load, and against one that cannot load a second time.
std::string checkReload(Subject& s) {
  Simulator& simulator = *s.simulator;
  if (simulator.loaded()) simulator.unload();
  require(!DynamicLibrary::isResident(s.path), "the library stayed in memory after unload");
  hostStep(s, "the second onLoad", "", [&] { return loadStep(s); });
  simulator.unload();
  requireCleanUnload(s, "the second unload");
  return {};
}

struct Check {
  const char* name;
  const char* needs;  // the check that must have passed first; null for none
  std::string (*run)(Subject&);
};

constexpr Check kChecks[] = {
    {"opens", nullptr, checkOpens},
    {"exports", "opens", checkExports},
    {"single-instance", "exports", checkSingleInstance},
    {"teardown", "single-instance", checkTeardown},
    {"interfaces", "single-instance", checkInterfaces},
    {"load", "exports", checkLoad},
    {"commands", "load", checkCommands},
    {"frames", "load", checkFrames},
    {"unload", "load", checkUnload},
    {"reload", "load", checkReload},
};

}  // namespace

bool runChecks(const std::string& path, std::ostream& out) {
  Subject subject(path);
  // For each check that did not pass, the check whose failure is the cause.
  std::map<std::string, std::string> notPassed;
  int passed = 0;
  int failed = 0;
  int skipped = 0;
  for (const Check& check : kChecks) {
    // Each line is written whole once its check is over, after anything the plug-in printed.
    const std::string head = fmt::format("check {}: ", check.name);
    if (check.needs != nullptr) {
      if (auto cause = notPassed.find(check.needs); cause != notPassed.end()) {
        out << head << "skipped: " << cause->second << " failed\n" << std::flush;
        notPassed[check.name] = cause->second;
        ++skipped;
        continue;
      }
    }
    std::string failure;
    try {
      const std::string note = check.run(subject);
      out << head << "ok" << (note.empty() ? "" : " ") << note << '\n' << std::flush;
      ++passed;
      continue;
    } catch (const CheckFailed& e) {
      failure = e.what();
    } catch (const std::exception& e) {
      failure = fmt::format("threw {}", e.what());
    } catch (...) {
      failure = "threw an exception";
    }
    out << head << "FAILED: " << failure << '\n' << std::flush;
    notPassed[check.name] = check.name;
    ++failed;
  }
  out << passed << " passed, " << failed << " failed";
  if (skipped > 0) out << ", " << skipped << " skipped";
  out << '\n' << std::flush;
  return failed == 0 && skipped == 0;
}

}  // namespace sim
