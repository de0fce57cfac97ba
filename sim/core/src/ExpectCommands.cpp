#include "ExpectCommands.h"

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Suggest.h"
#include "console/Console.h"
#include "console/HostCommand.h"
#include "text/Escape.h"

namespace sim {

namespace {

// Whether `variable` holds `expected`, compared as the console compares values: a numeric
// variable's value and `expected` as the numbers their texts read as, any other as text.
bool holds(const Console::Variable& variable, const std::string& expected) {
  if (!variable.numeric()) return variable.value == expected;
  const std::optional<float> number = parseNumber(expected);
  if (!number) {
    throw Error(
        fmt::format("{} takes a number, not {}", variable.definition.name, text::quoted(expected)));
  }
  const std::optional<float> now = parseNumber(variable.value);
  return now && *now == *number;
}

void expectValue(Console& console, const CommandArgs& args) {
  requireUsage(args.size() == 2);
  const Console::Variable& variable = console.requireVariable(args[0]);
  if (holds(variable, args[1])) return;
  throw Error(fmt::format("{} is {}, expected {}", args[0], text::quoted(variable.value),
                          text::quoted(args[1])));
}

// What `expect_line TEXT` says when no line printed since `since` equals `text`: how many lines
// it searched, and those nearest to it.
std::string notPrinted(const Console& console, const std::string& text, bool sinceStart) {
  const auto& printed = console.printed();
  const char* const since = sinceStart ? "the start of the run" : "the previous expect_line";
  // Past the lines kept, the line may have been printed among those dropped: the message says
  // only what the lines searched show.
  const std::size_t dropped = console.droppedPrinted();
  std::string message =
      dropped == 0
          ? fmt::format("{} was not printed since {} ({} line{} searched", text::quoted(text),
                        since, printed.size(), printed.size() == 1 ? "" : "s")
          : fmt::format(
                "{} is not among the last {} lines printed since {} ({} older line{} "
                "no longer kept; put an expect_line nearer the line it looks for",
                text::quoted(text), printed.size(), since, dropped, dropped == 1 ? "" : "s");
  const std::vector<std::string_view> lines(printed.begin(), printed.end());
  const std::vector<std::string_view> nearest = nearestNames(text, lines);
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    message += (i == 0 ? "; nearest: " : ", ") + text::quoted(nearest[i]);
  }
  return message + ")";
}

}  // namespace

void addExpectCommands(Console& console) {
  addHostCommand(console, "expect", "expect VAR VALUE",
                 "fails the line unless VAR holds VALUE (numbers compared as numbers)",
                 [&console](const CommandArgs& args) { expectValue(console, args); },
                 {.positions = {ArgumentKind::Variable, ArgumentKind::Text}});

  // Whether an expect_line has run yet: until then the lines searched are those since the start.
  auto sinceStart = std::make_shared<bool>(true);
  addHostCommand(console, "expect_line", "expect_line TEXT...",
                 "fails the line unless a console line equal to TEXT was printed since the "
                 "previous expect_line (or the start of the run)",
                 [&console, sinceStart](const CommandArgs& args) {
                   requireUsage(!args.empty());
                   if (!console.keepsPrinted()) {
                     throw Error("this host keeps no printed lines; run it from scorewarp-sim");
                   }
                   std::string text;
                   for (const std::string& word : args) text += (text.empty() ? "" : " ") + word;
                   bool found = false;
                   for (const std::string& line : console.printed()) found = found || line == text;
                   const bool fromStart = std::exchange(*sinceStart, false);
                   std::string message =
                       found ? std::string() : notPrinted(console, text, fromStart);
                   console.markPrinted();
                   if (!found) throw Error(message);
                 });
}

}  // namespace sim
