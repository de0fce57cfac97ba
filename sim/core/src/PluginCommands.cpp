// The host's commands about the plug-ins it holds: `plugin` (load, unload, reload, list),
// `togglemenu` over every plug-in's window, and `help`, which tells whose each name is.
#include "PluginCommands.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/Suggest.h"
#include "console/HostCommand.h"
#include "console/LineParser.h"
#include "core/Simulator.h"
#include "loading/PluginCall.h"
#include "loading/PluginThreads.h"
#include "text/Escape.h"

namespace sim {

namespace {

// The views point into the slots' own names, so they must not be used after a plug-in is unloaded.
std::vector<std::string_view> loadedNames(const Simulator& simulator) {
  std::vector<std::string_view> names;
  for (const auto& slot : simulator.plugins()) names.emplace_back(slot->name);
  return names;
}

// The plug-in a `plugin unload|reload [NAME]` line means: NAME, or the only one loaded.
PluginSlot& chosenPlugin(const Simulator& simulator, const CommandArgs& args) {
  // Checked first because the code below takes the front of both lists, which must not be empty.
  if (!simulator.loaded()) throw Error("no plug-in is loaded");
  const std::vector<std::string_view> names = loadedNames(simulator);
  // args[0] is the verb, so a size of 1 means no name was given. With A and B loaded, `plugin
  // unload` is refused with the example "plugin unload A"; with one loaded, that one is meant.
  if (args.size() == 1) {
    if (names.size() > 1) {
      throw Error(fmt::format("{} plug-ins are loaded ({}): name the one meant, as in plugin {} {}",
                              names.size(), fmt::join(names, ", "), args[0],
                              quoteWord(names.front())));
    }
    return *simulator.plugins().front();
  }
  if (PluginSlot* slot = simulator.findPlugin(args[1])) return *slot;
  // A close match among the loaded names is suggested; without one, the error lists all the loaded
  // names.
  std::string suggestion = didYouMean(args[1], names);
  if (suggestion.empty()) suggestion = fmt::format("; loaded: {}", fmt::join(names, ", "));
  throw Error(fmt::format("no plug-in {} is loaded{}", text::quoted(args[1]), suggestion));
}

// Refuses to unload a plug-in whose code is running or still in use.
void requireUnloadable(const Simulator& simulator, PluginSlot& slot, Frames& frames) {
  // Its instance and code would be gone under its own running call.
  if (slot.busy || slot.backend.inPluginLine()) {
    // With a single plug-in loaded, the running call can only be its own; with several, the
    // message names the one that is in use.
    throw Error(simulator.plugins().size() == 1
                    ? std::string("the plug-in cannot unload itself")
                    : fmt::format("{} cannot be unloaded while its own call runs", slot.name));
  }
  // The frame holds every plug-in's panel and window.
  if (frames.drawing()) throw Error("no plug-in can be unloaded while a frame is drawn");
}

void replyLoaded(Console& console, const PluginSlot& slot) {
  const LoadedPlugin::RecordTexts& info = slot.library->info();
  console.reply(fmt::format("loaded {} {}", info.displayName, info.versionText));
}

void listPlugins(Simulator& simulator) {
  Console& console = simulator.console();
  if (!simulator.loaded()) console.reply("no plug-in is loaded");
  for (const auto& slot : simulator.plugins()) {
    const LoadedPlugin::RecordTexts& info = slot->library->info();
    // The name as `plugin unload` reads it back; the record's texts are the plug-in's own.
    console.reply(fmt::format("{} {} {} {}", quoteWord(slot->name), text::quoted(info.displayName),
                              text::quoted(info.versionText), text::quoted(slot->library->path())));
  }
}

void addPluginCommand(Simulator& simulator) {
  Console& console = simulator.console();
  addHostCommand(
      console, "plugin",
      "plugin load [PATH] | plugin unload [NAME] | plugin reload [NAME] | plugin list",
      "loads a plug-in beside those loaded, unloads or reloads the one named (or the only one), "
      "or lists them",
      [&simulator, &console](const CommandArgs& args) {
        // Must come before args[0] is read, which does not exist for a bare `plugin`.
        requireUsage(!args.empty());
        const std::string& verb = args[0];
        if (verb == "list") {
          requireUsage(args.size() == 1);
          listPlugins(simulator);
          return;
        }
        if (verb == "load") {
          requireUsage(args.size() <= 2);
          // Without a path, the simulator's last path is loaded.
          replyLoaded(console, simulator.load(args.size() == 2 ? args[1] : simulator.lastPath()));
          return;
        }
        // Any verb other than the four ends here as a usage error, so below this line the verb is
        // unload or reload.
        requireUsage((verb == "unload" || verb == "reload") && args.size() <= 2);
        PluginSlot& slot = chosenPlugin(simulator, args);
        // Checked before anything is changed, so a refused unload or reload leaves the plug-in
        // loaded as it was.
        requireUnloadable(simulator, slot, simulator.frames());
        // Name and path are copied because unload takes away the slot and library they belong to,
        // and both are still needed after it.
        const std::string name = slot.library->info().displayName;
        const std::string path = slot.library->path();
        simulator.unload(slot);
        console.reply(fmt::format("unloaded {}", name));
        // A reload is an unload followed by a load from the saved path. If that load throws, the
        // plug-in stays unloaded and the "unloaded" reply has already been given.
        if (verb == "reload") {
          replyLoaded(console, simulator.load(path));
        }
      },
      {.verbs = {{"list", {}},
                 {"load", {ArgumentKind::File}},
                 {"reload", {ArgumentKind::Plugin}},
                 {"unload", {ArgumentKind::Plugin}}}});
}

// ---- togglemenu over every plug-in's window

// A loaded plug-in's window, with the menu key it answers to.
struct Menu {
  PluginSlot* slot;
  PluginWindow* window;
  // An owned copy, so the comparisons and error text do not depend on storage inside the plug-in.
  std::string key;
};

// Asks each plug-in that has a window for its key, which runs plug-in code, so every call is made
// under that plug-in's thread owner scope and through pluginCall. Plug-ins without a window are
// left out.
std::vector<Menu> menus(Simulator& simulator) {
  std::vector<Menu> found;
  for (const auto& slot : simulator.plugins()) {
    PluginWindow* window = slot->library->window();
    if (window == nullptr) continue;
    const PluginThreadOwnerScope threads(slot->owner);
    found.push_back(
        {slot.get(), window, pluginCall(calls::menuKey, [window] { return window->menuKey(); })});
  }
  return found;
}

void addToggleMenuCommand(Simulator& simulator) {
  Console& console = simulator.console();
  Frames& frames = simulator.frames();
  addHostCommand(
      console, "togglemenu", "togglemenu [NAME]",
      "opens or closes the window of that menu name; with no name, lists every plug-in's window",
      [&simulator, &console, &frames](const CommandArgs& args) {
        requireUsage(args.size() <= 1);
        // Collected anew at each command, so the pointers are to plug-ins loaded now; `keys` below
        // holds views into this vector and must not outlive it.
        const std::vector<Menu> found = menus(simulator);
        if (args.empty()) {
          for (const Menu& menu : found) {
            console.reply(fmt::format("menu {} of {}, {}", text::quoted(menu.key), menu.slot->name,
                                      frames.windowOpen(*menu.window) ? "open" : "closed"));
          }
          return;
        }
        std::vector<std::string_view> keys;
        for (const Menu& menu : found) {
          // Keys that do not match are gathered for the suggestion. The first match in plug-in
          // order is toggled and ends the command, so a later window with the same key is not
          // reached.
          if (menu.key != args[0]) {
            keys.emplace_back(menu.key);
            continue;
          }
          const PluginThreadOwnerScope threads(menu.slot->owner);
          frames.toggleWindow(*menu.window);
          // The state is read again after the toggle, so the reply tells what the window is now
          // rather than what was asked for.
          console.reply(fmt::format("menu {} {}", args[0],
                                    frames.windowOpen(*menu.window) ? "opened" : "closed"));
          return;
        }
        // Reached only when no key matched, so `keys` then holds every window's key.
        throw Error(fmt::format("no menu {}{}", text::quoted(args[0]), didYouMean(args[0], keys)));
      });
}

}  // namespace

void addPluginCommands(Simulator& simulator) {
  addPluginCommand(simulator);
  addToggleMenuCommand(simulator);
}

}  // namespace sim
