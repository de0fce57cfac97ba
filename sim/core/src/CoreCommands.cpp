#include "CoreCommands.h"

#include "HelpCommand.h"
#include "PluginCommands.h"

#include <fmt/format.h>

#include <charconv>
#include <functional>
#include <optional>
#include <utility>

#include "base/Platform.h"
#include "base/SignalUse.h"
#include "console/HostCommand.h"
#include "console/Keys.h"
#include "console/LineParser.h"
#include "core/Simulator.h"
#include "core/UiList.h"
#include "text/Escape.h"
#include "text/FloatText.h"

namespace sim {

namespace {


float number(const std::string& text) {
  std::optional<float> value = parseNumber(text);
  if (!value) throw Error(fmt::format("{} is not a number", text::quoted(text)));
  return *value;
}

// The whole number `text` gives, or nothing when it is a whole number but too large either way
// for any range a command takes; text that is no whole number at all is refused as such.
std::optional<int> wholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || at != end ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw Error(fmt::format("{} is not a whole number", text::quoted(text)));
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

Vector vector(const CommandArgs& args, std::size_t first) {
  return {number(args[first]), number(args[first + 1]), number(args[first + 2])};
}

void requireKey(const std::string& key) {
  if (!isKeyName(key)) throw Error(notAKeyName(key));
}

// ---- Console: echo, toggle, quit (help is HelpCommand.cpp's)

void addConsoleCommands(Simulator& simulator) {
  Console& console = simulator.console();

  addHostCommand(console, "echo", "echo TEXT...", "prints its words",
                 [&console](const CommandArgs& args) {
                   std::string text;
                   for (const std::string& word : args) text += (text.empty() ? "" : " ") + word;
                   console.reply(text);
                 });

  addHostCommand(
      console, "toggle", "toggle VAR A B", "sets VAR to B when it is A, else to A",
      [&console](const CommandArgs& args) {
        requireUsage(args.size() == 3);
        Console::Variable* variable = console.findVariable(args[0]);
        if (variable == nullptr) {
          throw Error(fmt::format("no variable {}", text::quoted(args[0])));
        }
        bool isA = variable->value == args[1];
        if (variable->numeric()) {
          std::optional<float> now = parseNumber(variable->value);
          std::optional<float> a = parseNumber(args[1]);
          isA = now && a && *now == *a;
        }
        try {
          console.setVariable(args[0], isA ? args[2] : args[1]);
        } catch (const Error& e) {
          throw PlainError(e.what());  // names the variable, as the variable's own line would
        }
      },
      {.positions = {ArgumentKind::Variable}});

  for (const char* name : kQuitCommands) {
    addHostCommand(console, name, name,
                   "ends the run: no line after this one runs, from any script or -c",
                   [&simulator](const CommandArgs& args) {
                     requireUsage(args.empty());
                     simulator.requestQuit();
                   });
  }
}

// ---- Binds: bind, unbind, binds, press

// Every bind, by key, with the plug-in that made it or the host (the console's `bind`).
void listBinds(Console& console) {
  for (const auto& [key, bind] : console.binds()) {
    const std::string owner = console.ownerName(bind.owner);
    console.reply(fmt::format("{} runs {}, bound by {}", text::quoted(key), text::quoted(bind.line),
                              owner.empty() ? "a plug-in since unloaded" : owner));
  }
}

void addBindCommands(Console& console) {
  addHostCommand(console, "bind", "bind KEY LINE | bind",
                 "makes KEY run LINE when pressed; alone, lists every bind and who made it",
                 [&console](const CommandArgs& args) {
                   if (args.empty()) {
                     listBinds(console);
                     return;
                   }
                   requireUsage(args.size() >= 2);
                   requireKey(args[0]);
                   // Several words make one line, each written back as the console would read it.
                   std::string line = args.size() == 2 ? args[1] : std::string();
                   for (std::size_t i = 1; args.size() > 2 && i < args.size(); ++i) {
                     if (i > 1) line += ' ';
                     line += quoteWord(args[i]);
                   }
                   console.setBind(args[0], line);
                 },
                 {.positions = {ArgumentKind::Key, ArgumentKind::Line}});

  addHostCommand(console, "unbind", "unbind KEY", "removes the bind of KEY",
                 [&console](const CommandArgs& args) {
                   requireUsage(args.size() == 1);
                   requireKey(args[0]);
                   console.removeBind(args[0]);
                 },
                 {.positions = {ArgumentKind::Key}});

  addHostCommand(
      console, "binds", "binds", "lists the binds, sorted by key",
      [&console](const CommandArgs& args) {
        requireUsage(args.empty());
        for (const auto& [key, bind] : console.binds()) {
          console.reply(fmt::format("bind {} {}", text::quoted(key), text::quoted(bind.line)));
        }
      });

  addHostCommand(console, "press", "press KEY", "runs the line bound to KEY",
                 [&console](const CommandArgs& args) {
                   requireUsage(args.size() == 1);
                   requireKey(args[0]);
                   auto bound = console.binds().find(args[0]);
                   if (bound == console.binds().end()) return;
                   std::string line = bound->second.line;  // a copy: the line may rebind the key
                   console.execute(line);
                 },
                 {.positions = {ArgumentKind::Key}});
}

// ---- UI frames: frame, ui_click, ui_select, ui_close, ui_state, ui_list (togglemenu:
// PluginCommands)

// The most frames one `frame` line draws: a typo of a few digits must not hold the host for
// hours.
constexpr int kMaxFramesPerLine = 100000;

// The frame count `text` gives; a whole number out of range, however long, is told by its
// range.
int frameCount(const std::string& text) {
  const std::optional<int> count = wholeNumber(text);
  if (!count || *count < 1 || *count > kMaxFramesPerLine) {
    throw Error(fmt::format("frame count must be 1 to {}", kMaxFramesPerLine));
  }
  return *count;
}

void addUiCommands(Simulator& simulator) {
  Console& console = simulator.console();
  Frames& frames = simulator.frames();

  addHostCommand(console, "frame", "frame [N]",
                 fmt::format("draws N frames, 1 to {} (default 1)", kMaxFramesPerLine),
                 [&simulator](const CommandArgs& args) {
                   requireUsage(args.size() <= 1);
                   simulator.drawFrames(args.empty() ? 1 : frameCount(args[0]));
                 });

  addHostCommand(console, "ui_click", "ui_click LABEL", "clicks the widget LABEL in the next frame",
                 [&frames](const CommandArgs& args) {
                   requireUsage(args.size() == 1);
                   frames.click(args[0]);
                 });

  addHostCommand(console, "ui_select", "ui_select LABEL ROW",
                 "picks ROW in the selector LABEL in the next frame",
                 [&frames](const CommandArgs& args) {
                   requireUsage(args.size() == 2);
                   frames.select(args[0], args[1]);
                 });

  addHostCommand(console, "ui_close", "ui_close TITLE", "presses the close button of window TITLE",
                 [&frames](const CommandArgs& args) {
                   requireUsage(args.size() == 1);
                   frames.close(args[0]);
                 });

  addHostCommand(console, "ui_state", "ui_state",
                 "tells whether the window is open and the UI wants input",
                 [&console, &frames](const CommandArgs& args) {
                   requireUsage(args.empty());
                   console.reply(fmt::format("window {}, game input {}",
                                             frames.windowOpen() ? "open" : "closed",
                                             frames.blocksGameInput() ? "blocked" : "free"));
                 });

  addUiListCommand(console, simulator);
}

// ---- The game: sim_mode, sim_ball, sim_car, sim_goal, sim_target, sim_state, sim_run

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

// The handler of `NAME X Y Z | NAME none`, which places an actor or removes it.
Console::CommandHandler placeOrRemove(std::function<void(Vector)> place,
                                      std::function<void()> remove) {
  return [place = std::move(place), remove = std::move(remove)](const CommandArgs& args) {
    if (args.size() == 1 && args[0] == "none") {
      remove();
      return;
    }
    requireUsage(args.size() == 3);
    place(vector(args, 0));
  };
}

// The longest game time one `sim_run` line runs: an hour of play.
constexpr float kMaxRunSeconds = 3600.0f;

void addGameCommands(Console& console, Game& game) {
  addHostCommand(console, "sim_mode", "sim_mode freeplay|training|match|menu", "sets the game mode",
                 [&console, &game](const CommandArgs& args) {
                   requireUsage(args.size() <= 1);
                   if (args.empty()) {
                     console.reply(fmt::format("mode {}", modeName(game.mode)));
                     return;
                   }
                   for (Mode mode :
                        {Mode::Freeplay, Mode::CustomTraining, Mode::OnlineMatch, Mode::MainMenu}) {
                     if (args[0] == modeName(mode)) {
                       game.mode = mode;
                       return;
                     }
                   }
                   requireUsage(false);
                 });

  addHostCommand(
      console, "sim_ball", "sim_ball X Y Z | sim_ball none", "places or removes game ball 0",
      placeOrRemove([&game](Vector at) { game.placeBall(at); }, [&game] { game.removeBall(); }));

  addHostCommand(
      console, "sim_car", "sim_car X Y Z | sim_car none", "places or removes car 0",
      placeOrRemove([&game](Vector at) { game.placeCar(at); }, [&game] { game.removeCar(); }));

  addHostCommand(
      console, "sim_goal", "sim_goal I X Y Z",
      "sets the location of entry I (0 or 1) of the goal list", [&game](const CommandArgs& args) {
        requireUsage(args.size() == 4);
        const std::optional<int> index = wholeNumber(args[0]);
        if (!index || *index < 0 || *index >= static_cast<int>(game.goals.size())) {
          throw Error(fmt::format("no goal entry {}", index ? std::to_string(*index) : args[0]));
        }
        game.goals[static_cast<std::size_t>(*index)] = vector(args, 1);
      });

  addHostCommand(console, "sim_target", "sim_target I X Y Z",
                 "sets what GetGoalLocation(I) answers", [&game](const CommandArgs& args) {
                   requireUsage(args.size() == 4);
                   const std::optional<int> index = wholeNumber(args[0]);
                   if (!index) {
                     throw Error(fmt::format("goal index {} is out of range", args[0]));
                   }
                   game.setGoalLocation(*index, vector(args, 1));
                 });

  addHostCommand(
      console, "sim_state", "sim_state", "prints game ball 0's location and velocity",
      [&console, &game](const CommandArgs& args) {
        requireUsage(args.empty());
        if (game.balls.empty()) {
          console.reply("ball none");
          return;
        }
        const Actor& ball = game.balls.front();
        console.reply(fmt::format("ball location {} velocity {}", text::vectorText(ball.location),
                                  text::vectorText(ball.velocity)));
      });

  addHostCommand(
      console, "sim_run", "sim_run SECONDS", "runs the physics; stops at a goal",
      [&console, &game](const CommandArgs& args) {
        requireUsage(args.size() == 1);
        float seconds = number(args[0]);
        if (seconds < 0.0f || seconds > kMaxRunSeconds) {
          throw Error(fmt::format("seconds must lie from 0 to {}", numberText(kMaxRunSeconds)));
        }
        // A signal that stops the line stops the game between two steps.
        auto stopOnSignal = [](long done, long steps) {
          if (const int signal = lineStopSignal(); signal != 0) {
            throw Error(
                fmt::format("stopped by {} after {} of {} steps", signalName(signal), done, steps));
          }
        };
        if (std::optional<int> goal = game.run(seconds, stopOnSignal)) {
          console.reply(fmt::format("goal {}", *goal));
        }
      });
}

}  // namespace

void addCoreCommands(Simulator& simulator) {
  addHelpCommand(simulator);
  addConsoleCommands(simulator);
  addBindCommands(simulator.console());
  addPluginCommands(simulator);
  addUiCommands(simulator);
  addGameCommands(simulator.console(), simulator.game());
}

}  // namespace sim
