/*
 * Hosts one plug-in at a time over a console, a simulated game and UI frames, all driven by
 * console lines. The constructor registers the host's own variable and commands. load opens a
 * library, gives it a new owner number and shared wrappers for console and game, then starts it;
 * unload stops it, removes what was registered under that number, and only then drops the library.
 * Command handlers fail by throwing: a UsageError becomes a usage line here, other exceptions
 * leave the handler.
 */
#include "Simulator.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>
#include <set>
#include <stdexcept>
#include <utility>

#include "Keys.h"
#include "LineParser.h"
#include "view/View.h"

namespace sim {

using Args = std::vector<std::string>;

namespace {

// A command's arguments did not fit its usage; the message is the usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws instead of giving a fallback, so a command that converts its arguments first changes
// nothing on a bad one: "sim_ball 1 x 3" leaves the ball where it was.
float number(const std::string& text) {
  std::optional<float> value = parseNumber(text);
  if (!value) throw std::runtime_error(fmt::format("{} is not a number", pluginsdk::quoted(text)));
  return *value;
}

// The whole text must be used up: "12" gives 12, while "12x" stops at the x and is refused. So are
// empty text, a leading plus sign or space, and values that do not fit an int.
int integer(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
    throw std::runtime_error(fmt::format("{} is not a whole number", pluginsdk::quoted(text)));
  }
  return value;
}

// Reads three entries from `first` on without checking, so the caller must have checked the count:
// sim_goal has 4 arguments and passes 1, which reads 1, 2 and 3.
Vector vector(const Args& args, std::size_t first) {
  return {number(args[first]), number(args[first + 1]), number(args[first + 2])};
}

const char* modeName(Mode mode) {
  switch (mode) {
    case Mode::Freeplay:
      return "freeplay";
    case Mode::CustomTraining:
      return "training";
    case Mode::OnlineMatch:
      return "match";
    case Mode::MainMenu:
      return "menu";
  }
  return "?";
}

void requireKey(const std::string& key) {
  if (!isKeyName(key)) {
    throw std::runtime_error(fmt::format("{} is not a key name", pluginsdk::quoted(key)));
  }
}

}  // namespace

Simulator::Simulator(std::ostream& out, std::ostream& err, Options options)
    : out_(out), console_(out, err), backend_(console_, game_), frames_(console_) {
  if (options.trace) {
    tracer_ = std::make_unique<pluginsdk::TracingBackend>(
        backend_, [this](std::string_view line) { out_ << "trace: " << line << '\n'; });
  }
  // The host's own variable that the plug-in's camera toggle flips.
  console_.registerVariable({"cl_goalreplay_pov", "0",
                             "Goal replay point of view: 0 director, 1 player", false, true, 0.0f,
                             true, 1.0f, false});
  addHostCommands();
  view_ = makeView(*this);
  view_->addCommands(console_);
}

// Unloads here because the console, the backend and the frames, which unload uses, are still alive
// in the destructor's body.
Simulator::~Simulator() {
  if (loaded()) unload();
}

// Both wrappers that load makes are built on this, so with tracing on the plug-in reaches the
// backend through the tracer, while the simulator's own calls go to backend_ directly.
pluginsdk::Backend& Simulator::pluginBackend() {
  if (tracer_) return *tracer_;
  return backend_;
}

// Returns false after reporting the error itself, so callers need not print one. A failed open
// leaves no library and uses up no owner number; a failed start is undone by unload.
bool Simulator::load(const std::string& path) {
  if (loaded()) {
    console_.error(
        fmt::format("plug-in \"{}\" is already loaded; unload it first", library_->path()));
    return false;
  }
  try {
    library_ = PluginLibrary::open(path);
  } catch (const LoadError& e) {
    // No later successful load clears this flag, and the refusal above, for a plug-in already
    // loaded, does not set it.
    loadFailed_ = true;
    console_.error(e.what());
    return false;
  }
  // Set before start, so that the number is in force while onLoad runs. A new number for each load
  // lets unload remove the commands and callbacks of just that load.
  backend_.setOwner(++loads_);
  consoleWrapper_ = std::make_shared<CVarManagerWrapper>(pluginBackend());
  gameWrapper_ = std::make_shared<GameWrapper>(pluginBackend());
  try {
    library_->start(consoleWrapper_, gameWrapper_);
  } catch (const std::exception& e) {
    loadFailed_ = true;
    console_.error(fmt::format("plug-in \"{}\": onLoad failed: {}", path, e.what()));
    // onLoad may have registered commands or callbacks before it threw; unload removes them. This
    // also calls stop on a plug-in whose start failed.
    unload();
    return false;
  }
  // What `plugin load` and `plugin reload` load again: never a path that failed.
  lastPath_ = path;
  return true;
}

// False only when nothing was loaded; a failing onUnload is reported and the unload goes on. The
// steps depend on their order: handlers go while the library is still there, and the counts of
// what is still held are taken after it is gone.
bool Simulator::unload() {
  if (!loaded()) return false;
  // The window belongs to the plug-in, so the frames let go of it before the plug-in is stopped
  // and destroyed.
  frames_.forgetWindow();
  try {
    library_->stop();
  } catch (const std::exception& e) {
    console_.error(fmt::format("plug-in \"{}\": onUnload failed: {}", library_->path(), e.what()));
  }
  // No handler of the plug-in may run once its instance is gone.
  console_.removeCommands(loads_);
  console_.removeChangeCallbacks(loads_);
  // Copied because the warnings below need the path after the library is gone.
  std::string path = library_->path();
  library_.reset();
  // Only now, so that calls made while the library is being destroyed still run under the
  // plug-in's number.
  backend_.setOwner(kHostOwner);

  // Whatever the plug-in still holds now outlives it: tell its developer.
  lastUnload_ = {backend_.liveReferences(),
                 consoleWrapper_.use_count() > 1 || gameWrapper_.use_count() > 1};
  if (lastUnload_.handlesHeld > 0) {
    console_.err() << fmt::format(
        "scorewarp-sim: warning: plug-in \"{}\" left {} handle(s) unreleased\n", path,
        lastUnload_.handlesHeld);
  }
  // The simulator holds one reference to each wrapper itself, so a count of 2 means one holder
  // elsewhere. The counts must therefore be read before the resets below.
  if (lastUnload_.holdsConsoleOrGame) {
    console_.err() << fmt::format(
        "scorewarp-sim: warning: plug-in \"{}\" still holds the console or game after unload\n",
        path);
  }
  consoleWrapper_.reset();
  gameWrapper_.reset();
  return true;
}

// loads_ keeps the last plug-in's number after an unload, hence the check before it is used.
std::vector<std::string> Simulator::pluginCommands() const {
  if (!loaded()) return {};
  return console_.commandsOf(loads_);
}

// Copied from a std::set, so each name comes once and in the set's order.
std::vector<std::string> Simulator::pluginVariables() const {
  if (!loaded()) return {};
  const std::set<std::string>& names = backend_.registeredVariables();
  return {names.begin(), names.end()};
}

// Wraps the handler so that a UsageError prints the usage text captured here; the exception's own
// message is not used. Commands are registered under kHostOwner, so an unload, which removes by
// the plug-in's number, leaves them in place.
void Simulator::addCommand(const std::string& name, std::string usage, std::string description,
                           Console::CommandHandler handler) {
  usages_[name] = usage;
  auto run = [this, name, usage, handler = std::move(handler)](const Args& args) {
    try {
      handler(args);
    } catch (const UsageError&) {
      console_.error(fmt::format("usage: {}", usage));
    }
  };
  console_.addCommand(name, std::move(description), std::move(run), kHostOwner);
}

void Simulator::addHostCommands() {
  // Ends the handler by throwing when the arguments do not fit. Each handler calls it before
  // indexing its arguments, so the indexes after it are in range.
  auto usage = [](bool ok) {
    if (!ok) throw UsageError("usage");
  };

  addCommand("help", "help", "lists the commands and variables", [this, usage](const Args& args) {
    usage(args.empty());
    for (const auto& [name, description] : console_.commandList()) {
      // Commands that did not come through addCommand have no stored usage and are listed by their
      // bare name.
      auto found = usages_.find(name);
      console_.reply(
          fmt::format("{} - {}", found != usages_.end() ? found->second : name, description));
    }
    for (const Console::Variable* variable : console_.variableList()) {
      console_.reply(fmt::format("{} = {} - {}", variable->definition.name, variable->value,
                                 variable->definition.description));
    }
  });

  addCommand("echo", "echo TEXT...", "prints its words", [this](const Args& args) {
    std::string text;
    // The space goes before each word once there is text, so "a" and "b" give "a b" with none at
    // the end; no words give an empty reply.
    for (const std::string& word : args) text += (text.empty() ? "" : " ") + word;
    console_.reply(text);
  });

  // ---- Variables, menus and binds

  addCommand(
      "toggle", "toggle VAR A B", "sets VAR to B when it is A, else to A",
      [this, usage](const Args& args) {
        usage(args.size() == 3);
        Console::Variable* variable = console_.findVariable(args[0]);
        if (variable == nullptr) {
          throw std::runtime_error(fmt::format("no variable {}", pluginsdk::quoted(args[0])));
        }
        bool isA = variable->value == args[1];
        // Numbers are compared by value, not by spelling: with the value "1.0", "toggle VAR 1 0"
        // sees A and sets 0. A value that is neither A nor B also becomes A.
        if (variable->numeric()) {
          std::optional<float> now = parseNumber(variable->value);
          std::optional<float> a = parseNumber(args[1]);
          isA = now && a && *now == *a;
        }
        console_.setVariable(args[0], isA ? args[2] : args[1]);
      });

  addCommand("togglemenu", "togglemenu NAME", "opens or closes the window of that menu name",
             [this, usage](const Args& args) {
               usage(args.size() == 1);
               // Null both without a plug-in and for one that has no window; either way the answer
               // is the same "no menu" error.
               PluginWindow* window = library_ ? library_->window() : nullptr;
               if (window == nullptr || window->menuKey() != args[0]) {
                 throw std::runtime_error(fmt::format("no menu {}", pluginsdk::quoted(args[0])));
               }
               frames_.toggleWindow(*window);
               console_.reply(
                   fmt::format("menu {} {}", args[0], frames_.windowOpen() ? "opened" : "closed"));
             });

  addCommand("bind", "bind KEY LINE", "makes KEY run LINE when pressed",
             [this, usage](const Args& args) {
               usage(args.size() >= 2);
               requireKey(args[0]);
               // Several words make one line, each written back as the console would read it.
               std::string line = args.size() == 2 ? args[1] : std::string();
               // A single word after the key is already a whole line and is stored as it is, so
               // the loop does not run. "bind KEY toggle x 0 1" has 5 arguments: the loop joins 1
               // to 4 into "toggle x 0 1", quoting words where the console needs it.
               for (std::size_t i = 1; args.size() > 2 && i < args.size(); ++i) {
                 line += (i > 1 ? " " : "") + quoteWord(args[i]);
               }
               console_.setBind(args[0], line);
             });

  addCommand("unbind", "unbind KEY", "removes the bind of KEY", [this, usage](const Args& args) {
    usage(args.size() == 1);
    requireKey(args[0]);
    console_.removeBind(args[0]);
  });

  addCommand("binds", "binds", "lists the binds, sorted by key", [this, usage](const Args& args) {
    usage(args.empty());
    for (const auto& [key, line] : console_.binds()) {
      console_.reply(fmt::format("bind {} {}", pluginsdk::quoted(key), pluginsdk::quoted(line)));
    }
  });

  addCommand("press", "press KEY", "runs the line bound to KEY", [this, usage](const Args& args) {
    usage(args.size() == 1);
    requireKey(args[0]);
    auto bound = console_.binds().find(args[0]);
    // Pressing a key without a bind does nothing and is no error.
    if (bound == console_.binds().end()) return;
    std::string line = bound->second;  // a copy: the line may rebind the key
    console_.execute(line);
  });

  addCommand("plugin", "plugin load [PATH] | plugin unload | plugin reload",
             "loads, unloads or reloads the plug-in", [this, usage](const Args& args) {
               usage(!args.empty());
               const std::string& verb = args[0];
               if (verb == "load") {
                 usage(args.size() <= 2);
                 // Without a path this takes the last one that loaded successfully. On false, load
                 // has already reported why.
                 if (load(args.size() == 2 ? args[1] : lastPath_)) {
                   console_.reply(fmt::format("loaded {} {}", library_->info().displayName,
                                              library_->info().versionText));
                 }
               } else if (verb == "unload" || verb == "reload") {
                 usage(args.size() == 1);
                 if (!loaded()) throw std::runtime_error("no plug-in is loaded");
                 // A line run by the plug-in gets here with the plug-in's code still on the call
                 // stack; unloading would destroy it before the call returns.
                 if (backend_.inPluginLine()) {
                   throw std::runtime_error("the plug-in cannot unload itself");
                 }
                 // Copied, since unload destroys the library that holds the name.
                 std::string name = library_->info().displayName;
                 unload();
                 console_.reply(fmt::format("unloaded {}", name));
                 // unload leaves lastPath_ alone, so the same path is opened again, under a new
                 // owner number. If that load fails, no plug-in remains loaded.
                 if (verb == "reload" && load(lastPath_)) {
                   console_.reply(fmt::format("loaded {} {}", library_->info().displayName,
                                              library_->info().versionText));
                 }
               } else {
                 usage(false);
               }
             });

  // ---- UI frames

  addCommand("frame", "frame [N]", "draws N frames (default 1)", [this, usage](const Args& args) {
    usage(args.size() <= 1);
    int count = args.empty() ? 1 : integer(args[0]);
    // Both 1 and 100000 are allowed.
    if (count < 1 || count > 100000) throw std::runtime_error("frame count out of range");
    // The pointer is null when no plug-in is loaded.
    frames_.draw(library_.get(), count);
  });

  addCommand("ui_click", "ui_click LABEL", "clicks the widget LABEL in the next frame",
             [this, usage](const Args& args) {
               usage(args.size() == 1);
               frames_.click(args[0]);
             });

  addCommand("ui_select", "ui_select LABEL ROW",
             "picks ROW in the selector LABEL in the next frame", [this, usage](const Args& args) {
               usage(args.size() == 2);
               frames_.select(args[0], args[1]);
             });

  addCommand("ui_close", "ui_close TITLE", "presses the close button of window TITLE",
             [this, usage](const Args& args) {
               usage(args.size() == 1);
               frames_.close(args[0]);
             });

  addCommand("ui_state", "ui_state", "tells whether the window is open and the UI wants input",
             [this, usage](const Args& args) {
               usage(args.empty());
               console_.reply(fmt::format("window {}, game input {}",
                                          frames_.windowOpen() ? "open" : "closed",
                                          frames_.blocksGameInput() ? "blocked" : "free"));
             });

  // ---- The game

  addCommand("sim_mode", "sim_mode freeplay|training|match|menu", "sets the game mode",
             [this, usage](const Args& args) {
               usage(args.size() <= 1);
               if (args.empty()) {
                 console_.reply(fmt::format("mode {}", modeName(game_.mode)));
                 return;
               }
               // Matches against modeName, so the words accepted are the ones printed: "match"
               // fails on freeplay and training, then sets OnlineMatch. A new mode must be added
               // both to this list and to modeName.
               for (Mode mode :
                    {Mode::Freeplay, Mode::CustomTraining, Mode::OnlineMatch, Mode::MainMenu}) {
                 if (args[0] == modeName(mode)) {
                   game_.mode = mode;
                   return;
                 }
               }
               usage(false);
             });

  addCommand("sim_ball", "sim_ball X Y Z | sim_ball none", "places or removes game ball 0",
             [this, usage](const Args& args) {
               // Tested before the count check, which would refuse a single argument.
               if (args.size() == 1 && args[0] == "none") {
                 game_.removeBall();
                 return;
               }
               usage(args.size() == 3);
               game_.placeBall(vector(args, 0));
             });

  addCommand("sim_car", "sim_car X Y Z | sim_car none", "places or removes car 0",
             [this, usage](const Args& args) {
               if (args.size() == 1 && args[0] == "none") {
                 game_.removeCar();
                 return;
               }
               usage(args.size() == 3);
               game_.placeCar(vector(args, 0));
             });

  addCommand("sim_goal", "sim_goal I X Y Z",
             "sets the location of entry I (0 or 1) of the goal list",
             [this, usage](const Args& args) {
               usage(args.size() == 4);
               int index = integer(args[0]);
               // The sign is checked before the cast below, which would turn -1 into a huge index.
               if (index < 0 || index >= static_cast<int>(game_.goals.size())) {
                 throw std::runtime_error(fmt::format("no goal entry {}", index));
               }
               game_.goals[static_cast<std::size_t>(index)] = vector(args, 1);
             });

  addCommand("sim_target", "sim_target I X Y Z", "sets what GetGoalLocation(I) answers",
             [this, usage](const Args& args) {
               usage(args.size() == 4);
               game_.setGoalLocation(integer(args[0]), vector(args, 1));
             });

  addCommand("sim_state", "sim_state", "prints game ball 0's location and velocity",
             [this, usage](const Args& args) {
               usage(args.empty());
               // front() below needs at least one ball.
               if (game_.balls.empty()) {
                 console_.reply("ball none");
                 return;
               }
               const Actor& ball = game_.balls.front();
               console_.reply(fmt::format("ball location {} velocity {}",
                                          pluginsdk::vectorText(ball.location),
                                          pluginsdk::vectorText(ball.velocity)));
             });

  addCommand("sim_run", "sim_run SECONDS", "runs the physics; stops at a goal",
             [this, usage](const Args& args) {
               usage(args.size() == 1);
               float seconds = number(args[0]);
               if (seconds < 0.0f || seconds > 3600.0f) {
                 throw std::runtime_error("seconds must lie from 0 to 3600");
               }
               // Replies only when a goal ended the run, e.g. "goal 1"; if the time runs out
               // first, nothing is printed.
               if (std::optional<int> goal = game_.run(seconds)) {
                 console_.reply(fmt::format("goal {}", *goal));
               }
             });
}

}  // namespace sim
