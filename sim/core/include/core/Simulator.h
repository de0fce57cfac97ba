#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Console.h"
#include "core/Frames.h"
#include "core/Game.h"
#include "core/HostBackend.h"
#include "core/Loader.h"
#include "core/PluginBackend.h"
#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/TracingBackend.h"

namespace sim {

// What a simulated host carries beyond the core, attached by whoever made it for a user: the
// command line, a check's subject and the fuzzer attach the view, which adds console commands
// of its own. An attachment lives as long as its simulator, past the last unload, since a
// plug-in's onUnload may still run those commands.
class Attachment {
 public:
  virtual ~Attachment() = default;
};

// The simulated host as a whole: console, game, UI frames and at most one loaded plug-in,
// with the host's own console commands (HostCommands). It starts as a fresh game would: freeplay
// with one car and one ball on the centre spot, and no plug-in until load() is called.
class Simulator {
 public:
  struct Options {
    // Print every SDK call the plug-in makes, as `trace: Class::method(args) -> result`.
    bool trace = false;
    // Console lines may write files (sim_screenshot). The checks and the fuzzer, which run
    // lines made up at random, turn it off.
    bool writeFiles = true;
  };

  // What the plug-in still held right after its last unload; anything here outlives it.
  struct UnloadReport {
    int handlesHeld = 0;
    bool holdsConsoleOrGame = false;
    // onUnload, deleteMe or the instance's destructor threw (its message was printed).
    bool failed = false;
  };

  Simulator(std::ostream& out, std::ostream& err, Options options);
  // Unloads the plug-in, if one is loaded.
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Loads the plug-in library at `path` and calls its onLoad. Throws PlainError naming the file
  // and the fault when it cannot be loaded, or when a plug-in is loaded already; a plug-in
  // whose onLoad throws is unloaded again before the throw.
  void load(const std::string& path);
  // Calls onUnload, removes the plug-in's commands and change callbacks, lets the instance go
  // and closes the library. It always completes: a throwing onUnload and anything the plug-in
  // still holds are reported on the console's error stream. False when no plug-in is loaded.
  bool unload();
  bool loaded() const { return library_ != nullptr; }
  // The loaded plug-in library, owned by the simulator until unload; null when none is loaded.
  LoadedPlugin* library() { return library_.get(); }
  const LoadedPlugin* library() const { return library_.get(); }
  // The last path that loaded: what `plugin load` and `plugin reload` load again.
  const std::string& lastPath() const { return lastPath_; }
  const UnloadReport& lastUnload() const { return lastUnload_; }
  // The commands and the variables the loaded plug-in registered, sorted by name.
  std::vector<std::string> pluginCommands() const;
  std::vector<std::string> pluginVariables() const;
  // True once any load has failed.
  bool loadFailed() const { return loadFailed_; }

  // Runs one console line; false when it failed (its message is printed).
  bool runLine(std::string_view line) { return console_.runLine(line); }
  // `quit` or `exit` ran: whoever reads lines (the prompt, a script) reads no more.
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  // UI actions (ui_click, ui_select, ui_close) that no frame has carried out yet.
  std::size_t pendingUiActions() const { return frames_.queuedActions(); }
  bool windowOpen() const { return frames_.windowOpen(); }

  const Options& options() const { return options_; }
  Console& console() { return console_; }
  Game& game() { return game_; }
  HostBackend& backend() { return backend_; }
  Frames& frames() { return frames_; }
  // Keeps `attachment` until the simulator ends; returns it.
  template <typename T>
  T& attach(std::unique_ptr<T> attachment) {
    T& attached = *attachment;
    attachments_.push_back(std::move(attachment));
    return attached;
  }
  // Draws one frame, as `frame` does, with `host` drawing the host's view around the plug-in.
  void drawView(HostDrawing& host) { frames_.draw(library_.get(), 1, &host); }

 private:
  pluginsdk::Backend& pluginBackend();

  Options options_;
  std::ostream& out_;
  Console console_;
  Game game_;
  HostBackend backend_;
  std::unique_ptr<pluginsdk::TracingBackend> tracer_;
  Frames frames_;
  std::unique_ptr<LoadedPlugin> library_;
  // What the plug-in's handles of this load point at; see PluginBackend.
  std::shared_ptr<PluginBackend> front_;
  std::shared_ptr<CVarManagerWrapper> consoleWrapper_;
  std::shared_ptr<GameWrapper> gameWrapper_;
  std::string lastPath_;
  Owner loads_ = kHostOwner;
  UnloadReport lastUnload_;
  bool loadFailed_ = false;
  bool quitRequested_ = false;
  // Last, so that they go first: the view listens to the console's streams.
  std::vector<std::unique_ptr<Attachment>> attachments_;
};

}  // namespace sim
