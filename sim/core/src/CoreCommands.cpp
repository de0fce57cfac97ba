/*
 * Fills the console with the host's commands, one function for each group, and addCoreCommands
 * runs them all in turn. Each handler here is a lambda that keeps references to the simulator, its
 * console or its frames; it checks its word count, then any key or frame count, and only then
 * acts. Key commands work on the console's bind table. The commands that work a widget only queue
 * an action on Frames, which a later frame carries out, so a script has to draw one before it sees
 * the effect.
 */
#include "CoreCommands.h"

#include "ExpectCommands.h"
#include "HelpCommand.h"
#include "PluginCommands.h"

#include <fmt/format.h>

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
#include "game/GameCommands.h"
#include "text/Escape.h"
#include "text/FloatText.h"

namespace sim {

namespace {

// Called by bind, unbind and press ahead of any use of the bind table, so a misspelt key stops the
// line there. Case counts: "F9" passes and "f9" throws.
void requireKey(const std::string& key) {
  if (!isKeyName(key)) throw Error(notAKeyName(key));
}

// ---- Console: echo, toggle, quit (help is HelpCommand.cpp's)

void addConsoleCommands(Simulator& simulator) {
  Console& console = simulator.console();

  addHostCommand(console, "echo", "echo TEXT...", "prints its words",
                 [&console](const CommandArgs& args) {
                   std::string text;
                   // The space goes in only once there is text before it, so empty leading words
                   // leave none: the words "" and "a" print "a", while "a", "" and "b" print with
                   // two spaces between a and b.
                   for (const std::string& word : args) text += (text.empty() ? "" : " ") + word;
                   console.reply(text);
                 });

  addHostCommand(
      console, "toggle", "toggle VAR A B", "sets VAR to B when it is A, else to A",
      [&console](const CommandArgs& args) {
        requireUsage(args.size() == 3);
        Console::Variable& variable = console.requireVariable(args[0]);
        bool isA = variable.value == args[1];
        if (variable.numeric()) {
          // For a numeric variable the numbers decide instead of the text compared above: with the
          // value "1.0", `toggle VAR 1 0` finds 1 == 1 and sets 0, where the text alone would
          // differ and set 1. If either side does not parse, the value counts as not being A, and
          // A is set.
          std::optional<float> now = parseNumber(variable.value);
          std::optional<float> a = parseNumber(args[1]);
          isA = now && a && *now == *a;
        }
        try {
          console.setVariable(variable, isA ? args[2] : args[1]);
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
                     // Only sets a flag, which whoever reads the lines checks before the next one;
                     // nothing is torn down while this handler is still running.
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
                   // A key with no line is a usage error and not a way to clear the bind; that is
                   // what unbind is for.
                   requireUsage(args.size() >= 2);
                   requireKey(args[0]);
                   // Several words make one line, each written back as the console would read it.
                   std::string line = args.size() == 2 ? args[1] : std::string();
                   // Skips the key at index 0 and does nothing for exactly two words, whose second
                   // is already a whole line. In `bind F9 "echo a b"` quoting it again would turn
                   // the line into a single word; in `bind F9 echo "a b"` the quoting keeps "a b"
                   // one word when the key is pressed.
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
        // Replies in the shape of a two-word bind line, without the owner that a bare `bind`
        // shows.
        for (const auto& [key, bind] : console.binds()) {
          console.reply(fmt::format("bind {} {}", text::quoted(key), text::quoted(bind.line)));
        }
      });

  addHostCommand(console, "press", "press KEY", "runs the line bound to KEY",
                 [&console](const CommandArgs& args) {
                   requireUsage(args.size() == 1);
                   requireKey(args[0]);
                   auto bound = console.binds().find(args[0]);
                   // A valid key with nothing bound is no error: the line succeeds and runs
                   // nothing.
                   if (bound == console.binds().end()) return;
                   std::string line = bound->second.line;  // a copy: the line may rebind the key
                   console.execute(line);
                 },
                 {.positions = {ArgumentKind::Key}});
}

// ---- UI frames: frame, ui_click, ui_select, ui_close, ui_state, ui_list (togglemenu:
// PluginCommands)

// The most frames one `frame` line draws: a typo of a few digits must not hold the host hours.
constexpr int kMaxFramesPerLine = 100000;

// The frame count `text` gives; a whole number out of range, however long, is told its range.
int frameCount(const std::string& text) {
  const std::optional<int> count = wholeNumberArgument(text);
  // The null test comes first so that the count is read only when there is one. 1 and 100000 pass;
  // 0 and 100001 throw.
  if (!count || *count < 1 || *count > kMaxFramesPerLine) {
    throw Error(fmt::format("frame count must be 1 to {}", kMaxFramesPerLine));
  }
  return *count;
}

void addUiCommands(Simulator& simulator) {
  // These are references to the simulator's own members, so the lambdas that capture them stay
  // valid after this function returns, for as long as the simulator lives.
  Console& console = simulator.console();
  Frames& frames = simulator.frames();

  addHostCommand(console, "frame", "frame [N]",
                 fmt::format("draws N frames, 1 to {} (default 1)", kMaxFramesPerLine),
                 [&simulator](const CommandArgs& args) {
                   requireUsage(args.size() <= 1);
                   // The count is checked before drawFrames is entered, so a bad one draws no
                   // frame at all.
                   simulator.drawFrames(args.empty() ? 1 : frameCount(args[0]));
                 });

  addHostCommand(console, "ui_click", "ui_click LABEL", "clicks the widget LABEL in the next frame",
                 [&frames](const CommandArgs& args) {
                   requireUsage(args.size() == 1);
                   // Success means the click is queued, not that it has landed; until a frame
                   // carries it out, it counts in Simulator::pendingUiActions.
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
                   // Reads the state as it stands and draws nothing, so a click still queued does
                   // not show in the answer yet.
                   console.reply(fmt::format("window {}, game input {}",
                                             frames.windowOpen() ? "open" : "closed",
                                             frames.blocksGameInput() ? "blocked" : "free"));
                 });

  addUiListCommand(console, simulator);
}

}  // namespace

// The console, frames and game must be constructed before this is called, since the handlers take
// references to them here.
void addCoreCommands(Simulator& simulator) {
  addHelpCommand(simulator);
  addConsoleCommands(simulator);
  addExpectCommands(simulator.console());
  addBindCommands(simulator.console());
  addPluginCommands(simulator);
  addUiCommands(simulator);
  addGameCommands(simulator.console(), simulator.game());
}

}  // namespace sim
