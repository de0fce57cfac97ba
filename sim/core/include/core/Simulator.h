#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Console.h"
#include "core/Frames.h"
#include "core/HostBackend.h"
#include "core/PluginBackend.h"
#include "core/PluginSlot.h"
#include "game/Game.h"
#include "loading/Loader.h"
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

// The host's commands that end the run (requestQuit), said once: the console adds them, and
// the checks leave them out of the lines they type.
inline constexpr const char* kQuitCommands[] = {"quit", "exit"};
// The host's expectations (ExpectCommands), which test a script's run: the checks' random lines
// leave them out, as they change nothing.
inline constexpr const char* kExpectCommands[] = {"expect", "expect_line"};

// The simulated host as a whole: console, game, UI frames and the plug-ins loaded, each in a
// PluginSlot of its own, with the host's own console commands (CoreCommands). It starts as a
// fresh game would: freeplay with one car and one ball on the centre spot, and no plug-in until
// load() is called.
class Simulator {
 public:
  struct Options {
    // Print every SDK call a plug-in makes, as `trace: Class::method(args) -> result`; with
    // once a second plug-in has been loaded each line names its plug-in, as `trace[NAME]: ...`,
    // for the rest of the run.
    bool trace = false;
    // Console lines may write files (sim_screenshot). The checks and the fuzzer, which run
    // lines made up at random, turn it off.
    bool writeFiles = true;
  };

  // What the plug-ins still held right after the last unload; anything here outlives them.
  struct UnloadReport {
    int handlesHeld = 0;
    // What those handles are and what to do about them (HostBackend::describeHeld).
    std::string handlesDescribed;
    bool holdsConsoleOrGame = false;
    // onUnload, deleteMe or the instance's destructor threw (its message was printed).
    bool failed = false;
  };

  using Slots = std::vector<std::unique_ptr<PluginSlot>>;

  Simulator(std::ostream& out, std::ostream& err, Options options);
  // Unloads every plug-in still loaded.
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Loads the plug-in library at `path` beside those loaded and calls its onLoad. Throws
  // PlainError naming the file and the fault when it cannot be loaded, or when the same file or
  // a plug-in of the same type name is loaded already; a plug-in whose onLoad throws is
  // unloaded again before the throw. The slot it loaded into stays valid until its unload.
  PluginSlot& load(const std::string& path);
  // Unloads every plug-in, the last loaded first; false when none is loaded. lastUnload() then
  // sums up what they all left.
  bool unload();
  // Calls the plug-in's onUnload, removes its commands and change callbacks, lets the instance
  // go and closes its library. It always completes: a throwing onUnload and anything the
  // plug-in still holds are reported on the console's error stream.
  void unload(PluginSlot& slot);
  bool loaded() const { return !slots_.empty(); }
  // The loaded plug-ins, in the order they were loaded.
  const Slots& plugins() const { return slots_; }
  // The loaded plug-in of that type name; null when none is.
  PluginSlot* findPlugin(std::string_view name) const;
  // The first plug-in loaded, for those that load one alone (the checks, the fuzzer): its
  // library, owned by the simulator until unload; null when none is loaded.
  LoadedPlugin* firstLibrary() { return slots_.empty() ? nullptr : slots_.front()->library.get(); }
  const LoadedPlugin* firstLibrary() const {
    return slots_.empty() ? nullptr : slots_.front()->library.get();
  }
  // The last path that loaded: what `plugin load` with no path loads again.
  const std::string& lastPath() const { return lastPath_; }
  const UnloadReport& lastUnload() const { return lastUnload_; }
  // The commands and the variables the first plug-in loaded registered, sorted by name.
  std::vector<std::string> firstPluginCommands() const;
  std::vector<std::string> firstPluginVariables() const;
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
  // The backend that answers the first plug-in loaded; with none loaded, the host's own, which
  // no plug-in calls.
  HostBackend& firstBackend() { return slots_.empty() ? idle_ : slots_.front()->backend; }
  Frames& frames() { return frames_; }
  // Keeps `attachment` until the simulator ends; returns it.
  template <typename T>
  T& attach(std::unique_ptr<T> attachment) {
    T& attached = *attachment;
    attachments_.push_back(std::move(attachment));
    return attached;
  }
  // Draws `count` frames with every plug-in loaded, as `frame` does; `host`, when given, draws
  // the host's view around them. Returns what the frames printed.
  DrawReport drawFrames(int count, HostDrawing* host = nullptr);
  // Draws one frame with `host` drawing the host's view around the plug-ins.
  void drawView(HostDrawing& host) { drawFrames(1, &host); }

 private:
  // Refuses, before anything is opened, a path whose file is loaded already.
  void refuseLoadedFile(const std::string& path) const;
  // Opens the library into `slot` and refuses a type name loaded already.
  void open(PluginSlot& slot, const std::string& path);
  // Fills the slot's backends and objects and calls onLoad.
  void start(PluginSlot& slot, const std::string& path);
  // The steps of an unload that call into the plug-in; false when one threw.
  bool stopAndClose(PluginSlot& slot);
  // What the plug-in still holds once closed, warned about; lets its backend go.
  void reportLeftovers(PluginSlot& slot, bool failed);
  void traceLine(const PluginSlot& slot, std::string_view line);
  // Reports, as errors of the line being run, the calls each plug-in made on threads of its own
  // since the last report (refused), and counts the handles they copied or destroyed; run on
  // the host's thread at the end of every line and frame, and at unload.
  void reportForeignCalls();
  void reportForeignCalls(PluginSlot& slot);

  Options options_;
  std::ostream& out_;
  Console console_;
  Game game_;
  HostBackend idle_;
  Frames frames_;
  Slots slots_;
  std::string lastPath_;
  Owner loads_ = kHostOwner;
  UnloadReport lastUnload_;
  bool loadFailed_ = false;
  // unload() of every plug-in runs: no plug-in may load meanwhile (from an onUnload).
  bool unloadingAll_ = false;
  bool quitRequested_ = false;
  // A second plug-in has been loaded: trace lines name their plug-in from then on.
  bool traceNamed_ = false;
  // Last, so that they go first: the view listens to the console's streams.
  std::vector<std::unique_ptr<Attachment>> attachments_;
};

}  // namespace sim
