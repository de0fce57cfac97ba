#pragma once

#include <memory>
#include <string>

#include "console/Console.h"
#include "core/HostBackend.h"
#include "core/PluginBackend.h"
#include "loading/Loader.h"
#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/TracingBackend.h"

namespace sim {

// One plug-in loaded in the host, with everything the host keeps for it apart from the others:
// its library, the backend that answers its calls (its own handles, owner and registrations),
// the trace in front of that backend when tracing, the load's PluginBackend its handles point
// at, and the console and game objects handed to it. Made and filled by the Simulator's load,
// emptied by its unload.
struct PluginSlot {
  PluginSlot(Console& console, Game& game, Owner load) : owner(load), backend(console, game) {}
  PluginSlot(const PluginSlot&) = delete;
  PluginSlot& operator=(const PluginSlot&) = delete;

  // The load this slot stands for: the owner of everything the plug-in registers.
  Owner owner;
  // The record's type name, copied at open: what the console's plugin commands, help, binds
  // and the trace call the plug-in by. Unique among the loaded plug-ins.
  std::string name;
  HostBackend backend;
  std::unique_ptr<pluginsdk::TracingBackend> tracer;
  std::unique_ptr<LoadedPlugin> library;
  // What the plug-in's handles of this load point at; see PluginBackend.
  std::shared_ptr<PluginBackend> front;
  std::shared_ptr<CVarManagerWrapper> consoleWrapper;
  std::shared_ptr<GameWrapper> gameWrapper;
  // Its onLoad or its unload runs: it cannot be unloaded from a line run meanwhile.
  bool busy = false;
};

}  // namespace sim
