#include "core/Simulator.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <exception>
#include <set>

#include "HostCommands.h"
#include "core/PluginCall.h"
#include "core/PluginThreads.h"
#include "text/Escape.h"

namespace sim {

Simulator::Simulator(std::ostream& out, std::ostream& err, Options options)
    : options_(options),
      out_(out),
      console_(out, err),
      backend_(console_, game_),
      frames_(console_) {
  if (options.trace) {
    tracer_ = std::make_unique<pluginsdk::TracingBackend>(
        backend_, [this](std::string_view line) { out_ << "trace: " << line << '\n'; });
  }
  // The host's own variable that the plug-in's camera toggle flips.
  console_.registerVariable({"cl_goalreplay_pov", "0",
                             "Goal replay point of view: 0 director, 1 player", false, true, 0.0f,
                             true, 1.0f, false});
  addHostCommands(*this);
}

Simulator::~Simulator() {
  if (loaded()) unload();
}

pluginsdk::Backend& Simulator::pluginBackend() {
  if (tracer_) return *tracer_;
  return backend_;
}

void Simulator::load(const std::string& path) {
  if (loaded()) {
    throw PlainError(
        fmt::format("plug-in \"{}\" is already loaded; unload it first", library_->path()));
  }
  // Threads its library starts from here on, from its constructors on, are this load's.
  setPluginThreadOwner(loads_ + 1);
  try {
    library_ = LoadedPlugin::open(path);
  } catch (const LoadError& e) {
    loadFailed_ = true;
    throw PlainError(e.what());
  }
  front_ = std::make_shared<PluginBackend>(pluginBackend());
  backend_.setOwner(++loads_, front_.get());
  // The console and game objects keep the backend they point at for as long as anyone has them.
  auto keepingFront = [front = front_](auto* object) { delete object; };
  consoleWrapper_.reset(new CVarManagerWrapper(*front_), keepingFront);
  gameWrapper_.reset(new GameWrapper(*front_), keepingFront);
  try {
    library_->start(consoleWrapper_, gameWrapper_);
  } catch (const PluginError& e) {
    loadFailed_ = true;
    std::string fault = fmt::format("plug-in \"{}\": {} failed: {}", path, e.call(), e.reason());
    unload();
    throw PlainError(fault);
  }
  // What `plugin load` and `plugin reload` load again: never a path that failed.
  lastPath_ = path;
}

bool Simulator::unload() {
  if (!loaded()) return false;
  frames_.forgetWindow();
  const std::string path = library_->path();
  bool failed = false;
  auto report = [&](const PluginError& e) {
    failed = true;
    console_.error(fmt::format("plug-in \"{}\": {} failed: {}", path, e.call(), e.reason()));
  };
  try {
    library_->stop();
  } catch (const PluginError& e) {
    report(e);
  }
  // No handler of the plug-in may run once its instance is gone, and none it registers from
  // now on would be removed.
  backend_.beginTeardown();
  console_.removeCommands(loads_);
  console_.removeChangeCallbacks(loads_);
  try {
    library_->release();
  } catch (const PluginError& e) {
    report(e);
  }
  // A thread of the plug-in that still runs would run unmapped code: the library stays.
  const std::vector<std::string> threads = runningPluginThreads(loads_);
  if (!threads.empty()) {
    console_.err() << fmt::format(
        "scorewarp-sim: warning: plug-in \"{}\" left {} thread(s) running ({}); its library "
        "stays in memory\n",
        text::escaped(path), threads.size(),
        text::escaped(fmt::format("{}", fmt::join(threads, ", "))));
  }
  try {
    library_->close(!threads.empty());
  } catch (const PluginError& e) {
    report(e);
  }
  library_.reset();
  setPluginThreadOwner(0);

  // Whatever the plug-in still holds now outlives it: tell its developer.
  lastUnload_ = {backend_.liveReferences(),
                 consoleWrapper_.use_count() > 1 || gameWrapper_.use_count() > 1, failed};
  if (lastUnload_.handlesHeld > 0) {
    console_.err() << fmt::format(
        "scorewarp-sim: warning: plug-in \"{}\" left {} handle(s) unreleased\n",
        text::escaped(path), lastUnload_.handlesHeld);
  }
  if (lastUnload_.holdsConsoleOrGame) {
    console_.err() << fmt::format(
        "scorewarp-sim: warning: plug-in \"{}\" still holds the console or game after unload\n",
        text::escaped(path));
  }
  consoleWrapper_.reset();
  gameWrapper_.reset();
  // What the plug-in still holds now answers as empty, for as long as it holds it.
  front_->detach(backend_.takeReferences());
  front_.reset();
  backend_.setOwner(kHostOwner, nullptr);
  return true;
}

std::vector<std::string> Simulator::pluginCommands() const {
  if (!loaded()) return {};
  return console_.commandsOf(loads_);
}

std::vector<std::string> Simulator::pluginVariables() const {
  if (!loaded()) return {};
  const std::set<std::string>& names = backend_.registeredVariables();
  return {names.begin(), names.end()};
}

}  // namespace sim
