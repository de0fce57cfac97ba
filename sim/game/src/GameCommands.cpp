/*
 * Gives the console a set of commands that read and change one simulated game. Each handler first
 * checks its argument count, then turns text into numbers, and only then touches the game, so a
 * line refused on the way changes nothing. Queries answer through the console's reply, while bad
 * values are thrown as errors. The handlers share no state of their own: what one command places
 * or sets, a later one finds in the game object.
 */
#include "game/GameCommands.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <utility>

#include "base/Platform.h"
#include "base/SignalUse.h"
#include "console/HostCommand.h"
#include "game/Game.h"
#include "text/FloatText.h"

namespace sim {

namespace {

// Reads three consecutive arguments starting at `first` without checking the count, so callers
// must do that before: `sim_goal 1 10 20 30` has four arguments and passes 1, which picks 10, 20
// and 30.
Vector vector(const CommandArgs& args, std::size_t first) {
  return {numberArgument(args[first]), numberArgument(args[first + 1]),
          numberArgument(args[first + 2])};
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
  // Reached only by a value outside the cases above. The switch has no default, which lets
  // compilers warn when an enumerator is not handled.
  return "?";
}

// The handler of `NAME X Y Z | NAME none`, which places an actor or removes it.
Console::CommandHandler placeOrRemove(std::function<void(Vector)> place,
                                      std::function<void()> remove) {
  // Both callables are moved into the returned handler, which must own them because it runs long
  // after this function has returned.
  return [place = std::move(place), remove = std::move(remove)](const CommandArgs& args) {
    // The size is tested first so that an empty line never reads args[0]. A single word other than
    // `none` falls through to the usage check.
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

}  // namespace

// The handlers keep references to `console` and `game`, so both must outlive the last command run.
void addGameCommands(Console& console, Game& game) {
  addHostCommand(console, "sim_mode", "sim_mode freeplay|training|match|menu", "sets the game mode",
                 [&console, &game](const CommandArgs& args) {
                   requireUsage(args.size() <= 1);
                   if (args.empty()) {
                     console.reply(fmt::format("mode {}", modeName(game.mode)));
                     return;
                   }
                   // Matching against modeName keeps the accepted words the same as those the
                   // query prints. A new mode needs an entry here as well as a case there.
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
        const std::optional<int> index = wholeNumberArgument(args[0]);
        // Negative numbers must be refused before the cast to size_t below, which would turn -1
        // into a huge index. With two entries, 2 is the first index too large.
        if (!index || *index < 0 || *index >= static_cast<int>(game.goals.size())) {
          throw Error(fmt::format("no goal entry {}", index ? std::to_string(*index) : args[0]));
        }
        game.goals[static_cast<std::size_t>(*index)] = vector(args, 1);
      });

  addHostCommand(console, "sim_target", "sim_target I X Y Z",
                 "sets what GetGoalLocation(I) answers", [&game](const CommandArgs& args) {
                   requireUsage(args.size() == 4);
                   const std::optional<int> index = wholeNumberArgument(args[0]);
                   // Unlike sim_goal, this refuses only text that yields no number; a negative or
                   // large index is passed on to setGoalLocation.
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
        float seconds = numberArgument(args[0]);
        // Both ends are allowed: 0 and 3600 pass, 3601 throws.
        if (seconds < 0.0f || seconds > kMaxRunSeconds) {
          throw Error(fmt::format("seconds must lie from 0 to {}", numberText(kMaxRunSeconds)));
        }
        // A signal that stops the line stops the game between two steps.
        auto stopOnSignal = [](long done, long steps) {
          // The callback returns nothing, so throwing is its way to break off the run.
          if (const int signal = lineStopSignal(); signal != 0) {
            throw Error(
                fmt::format("stopped by {} after {} of {} steps", signalName(signal), done, steps));
          }
        };
        // Tests whether a goal is present, not its value, so goal 0 is reported too. A run without
        // a goal prints nothing.
        if (std::optional<int> goal = game.run(seconds, stopOnSignal)) {
          console.reply(fmt::format("goal {}", *goal));
        }
      });
}

}  // namespace sim
