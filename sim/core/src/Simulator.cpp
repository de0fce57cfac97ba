#include "core/Simulator.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>

#include "CoreCommands.h"
#include "base/MessagePrefix.h"
#include "base/Platform.h"
#include "loading/CrashReport.h"
#include "loading/PluginCall.h"
#include "loading/PluginThreads.h"
#include "text/Escape.h"

namespace sim {

Simulator::Simulator(std::ostream& out, std::ostream& err, Options options)
    : options_(options), out_(out), console_(out, err), idle_(console_, game_), frames_(console_) {
  // The host's own variable that the plug-in's camera toggle flips.
  console_.registerVariable({"cl_goalreplay_pov", "0",
                             "Goal replay point of view: 0 director, 1 player", false, true, 0.0f,
                             true, 1.0f, false});
  addCoreCommands(*this);
  console_.setLineEnd([this] { reportForeignCalls(); });
  console_.setLocationHook(setCrashLocation);
}

void Simulator::reportForeignCalls() {
  for (const auto& slot : slots_) reportForeignCalls(*slot);
}

void Simulator::reportForeignCalls(PluginSlot& slot) {
  if (!slot.front) return;
  for (const std::string& message : slot.front->takeRefusals()) console_.error(message);
}

Simulator::~Simulator() {
  if (loaded()) unload();
}

PluginSlot* Simulator::findPlugin(std::string_view name) const {
  for (const auto& slot : slots_) {
    if (slot->name == name) return slot.get();
  }
  return nullptr;
}

void Simulator::traceLine(const PluginSlot& slot, std::string_view line) {
  // One plug-in's trace reads as it always has; once a second one has been loaded, each line
  // says whose it is, for the rest of the run, so that one run names its plug-ins one way.
  if (traceNamed_) {
    out_ << "trace[" << text::escaped(slot.name) << "]: " << line << '\n';
  } else {
    out_ << "trace: " << line << '\n';
  }
}

void Simulator::refuseLoadedFile(const std::string& path) const {
  const std::u8string file(path.begin(), path.end());
  for (const auto& slot : slots_) {
    const std::string& loaded = slot->library->path();
    std::error_code ec;
    if (std::filesystem::equivalent(file, std::u8string(loaded.begin(), loaded.end()), ec)) {
      throw LoadError(path, fmt::format("the same file is loaded already, as {}", slot->name));
    }
  }
}

void Simulator::open(PluginSlot& slot, const std::string& path) {
  slot.library = LoadedPlugin::open(path);
  slot.name = slot.library->info().typeName;
  if (const PluginSlot* same = findPlugin(slot.name)) {
    throw LoadError(path, fmt::format("a plug-in named {} is loaded already, from \"{}\"",
                                      slot.name, same->library->path()));
  }
}

PluginSlot& Simulator::load(const std::string& given) {
  // A plug-in may have changed the working folder since the run started.
  const std::string path = fromStartFolder(given);
  if (unloadingAll_) {
    throw PlainError(fmt::format("cannot load plug-in \"{}\": every plug-in is being unloaded",
                                 text::escaped(path)));
  }
  auto made = std::make_unique<PluginSlot>(console_, game_, loads_ + 1);
  // Threads its library starts from here on, from its constructors on, are this load's.
  const int threadsBefore = pluginThreadOwner();
  setPluginThreadOwner(made->owner);
  try {
    refuseLoadedFile(path);
    open(*made, path);
  } catch (const LoadError& e) {
    made.reset();
    setPluginThreadOwner(threadsBefore);
    loadFailed_ = true;
    throw PlainError(e.what());
  }
  ++loads_;
  console_.nameOwner(made->owner, made->name);
  PluginSlot& slot = *made;
  slots_.push_back(std::move(made));
  traceNamed_ = traceNamed_ || slots_.size() > 1;
  start(slot, path);
  // What `plugin load` loads again: never a path that failed.
  lastPath_ = path;
  return slot;
}

void Simulator::start(PluginSlot& slot, const std::string& path) {
  pluginsdk::Backend* target = &slot.backend;
  if (options_.trace) {
    slot.tracer = std::make_unique<pluginsdk::TracingBackend>(
        slot.backend, [this, &slot](std::string_view line) { traceLine(slot, line); });
    target = slot.tracer.get();
  }
  slot.front = std::make_shared<PluginBackend>(*target);
  slot.backend.setOwner(slot.owner, slot.front.get());
  // The console and game objects keep the backend they point at for as long as anyone has them.
  auto keepingFront = [front = slot.front](auto* object) { delete object; };
  slot.consoleWrapper.reset(new CVarManagerWrapper(*slot.front), keepingFront);
  slot.gameWrapper.reset(new GameWrapper(*slot.front), keepingFront);
  slot.busy = true;
  try {
    slot.library->start(slot.consoleWrapper, slot.gameWrapper);
  } catch (const PluginError& e) {
    loadFailed_ = true;
    std::string fault = fmt::format("plug-in \"{}\": {} failed: {}", path, e.call(), e.reason());
    unload(slot);
    throw PlainError(fault);
  }
  slot.busy = false;
  // What its threads did during onLoad is the load's, whether or not a line runs it.
  reportForeignCalls(slot);
}

bool Simulator::unload() {
  if (!loaded()) return false;
  UnloadReport all;
  unloadingAll_ = true;
  while (!slots_.empty()) {
    unload(*slots_.back());
    all.handlesHeld += lastUnload_.handlesHeld;
    if (!lastUnload_.handlesDescribed.empty()) {
      if (!all.handlesDescribed.empty()) all.handlesDescribed += "; ";
      all.handlesDescribed += lastUnload_.handlesDescribed;
    }
    all.holdsConsoleOrGame = all.holdsConsoleOrGame || lastUnload_.holdsConsoleOrGame;
    all.failed = all.failed || lastUnload_.failed;
  }
  unloadingAll_ = false;
  lastUnload_ = all;
  return true;
}

void Simulator::unload(PluginSlot& slot) {
  slot.busy = true;
  if (PluginWindow* window = slot.library->window()) frames_.forgetWindow(*window);
  const bool failed = !stopAndClose(slot);
  reportLeftovers(slot, failed);
  console_.releaseOwner(slot.owner);
  auto found = std::find_if(slots_.begin(), slots_.end(),
                            [&slot](const auto& entry) { return entry.get() == &slot; });
  std::unique_ptr<PluginSlot> gone = std::move(*found);
  slots_.erase(found);
  // Threads started outside any call of a plug-in's are taken to be the last loaded one's.
  if (pluginThreadOwner() == gone->owner) {
    setPluginThreadOwner(slots_.empty() ? 0 : slots_.back()->owner);
  }
}

bool Simulator::stopAndClose(PluginSlot& slot) {
  const PluginThreadOwnerScope startedHere(slot.owner);
  LoadedPlugin& library = *slot.library;
  const std::string& path = library.path();
  bool ok = true;
  auto report = [&](const PluginError& e) {
    ok = false;
    console_.error(fmt::format("plug-in \"{}\": {} failed: {}", path, e.call(), e.reason()));
  };
  try {
    library.stop();
  } catch (const PluginError& e) {
    report(e);
  }
  // No handler of the plug-in may run once its instance is gone, and none it registers from
  // now on would be removed.
  slot.backend.beginTeardown();
  console_.removeCommands(slot.owner);
  console_.removeChangeCallbacks(slot.owner);
  try {
    library.release();
  } catch (const PluginError& e) {
    report(e);
  }
  // A thread of the plug-in that still runs would run unmapped code: the library stays.
  const std::vector<std::string> threads = runningPluginThreads(slot.owner);
  if (!threads.empty()) {
    console_.err() << fmt::format(
        "{}warning: plug-in \"{}\" left {} thread(s) running ({}); its library "
        "stays in memory\n",
        kMessagePrefix, text::escaped(path), threads.size(),
        text::escaped(fmt::format("{}", fmt::join(threads, ", "))));
  }
  try {
    library.close(!threads.empty());
  } catch (const PluginError& e) {
    report(e);
  }
  return ok;
}

void Simulator::reportLeftovers(PluginSlot& slot, bool failed) {
  const std::string path = slot.library->path();
  slot.library.reset();
  // What its threads did since the last line, reported and counted before anything is.
  reportForeignCalls(slot);
  // Whatever the plug-in still holds now outlives it: tell its developer.
  lastUnload_ = {slot.backend.liveReferences(), slot.backend.describeHeld(),
                 slot.consoleWrapper.use_count() > 1 || slot.gameWrapper.use_count() > 1, failed};
  if (lastUnload_.handlesHeld > 0) {
    console_.err() << fmt::format("{}warning: plug-in \"{}\" left {} handle(s) unreleased: {}\n",
                                  kMessagePrefix, text::escaped(path), lastUnload_.handlesHeld,
                                  text::escaped(lastUnload_.handlesDescribed));
  }
  if (lastUnload_.holdsConsoleOrGame) {
    console_.err() << fmt::format(
        "{}warning: plug-in \"{}\" still holds the console or game after unload\n", kMessagePrefix,
        text::escaped(path));
  }
  slot.consoleWrapper.reset();
  slot.gameWrapper.reset();
  // What the plug-in still holds now answers as empty, for as long as it holds it.
  slot.front->detach(slot.backend.takeReferences());
  slot.front.reset();
  slot.backend.setOwner(kHostOwner, nullptr);
}

DrawReport Simulator::drawFrames(int count, HostDrawing* host) {
  DrawReport report = frames_.draw(slots_, count, host);
  reportForeignCalls();
  return report;
}

std::vector<std::string> Simulator::firstPluginCommands() const {
  if (!loaded()) return {};
  return console_.commandsOf(slots_.front()->owner);
}

std::vector<std::string> Simulator::firstPluginVariables() const {
  if (!loaded()) return {};
  const std::set<std::string>& names = slots_.front()->backend.registeredVariables();
  return {names.begin(), names.end()};
}

}  // namespace sim
