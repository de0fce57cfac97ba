/*
 * Registers the host's own commands on the console and checks their arguments. A handler signals
 * bad usage through requireUsage, whose exception the wrapper built in addHostCommand turns into
 * the usage line; errors thrown by the number parsers pass through that wrapper unchanged.
 */
#include "console/HostCommand.h"

#include <fmt/format.h>

#include <charconv>
#include <utility>
#include <vector>

#include "text/Escape.h"
#include "text/FloatText.h"

namespace sim {

namespace {

// The arguments did not fit the command's usage; the command's wrapper turns it into the usage
// line the user sees.
struct UsageError {};

}  // namespace

bool addHostCommand(Console& console, std::string name, std::string usage, std::string description,
                    Console::CommandHandler handler, ArgumentKinds arguments) {
  // The lambda keeps its own copy of usage, because the parameter is moved into addCommand below.
  auto run = [usage, handler = std::move(handler)](CommandArgs&& args) {
    try {
      handler(std::move(args));
    } catch (const UsageError&) {
      throw PlainError(fmt::format("usage: {}", usage));
    }
  };
  return console.addCommand(name, std::move(description), std::move(run), kHostOwner,
                            std::move(usage), std::move(arguments));
}

void requireUsage(bool fits) {
  if (!fits) throw UsageError{};
}

float numberArgument(const std::string& text) {
  std::optional<float> value = parseNumber(text);
  if (!value) throw Error(fmt::format("{} is not a number", text::quoted(text)));
  return *value;
}

std::optional<int> wholeNumberArgument(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars consumes the digits of a number too large for int, so "99999999999" passes this
  // check and gives nullopt below, while "12x" stops at the x and throws.
  if (text.empty() || at != end ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw Error(fmt::format("{} is not a whole number", text::quoted(text)));
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

}  // namespace sim
