#include "console/HostCommand.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace sim {

namespace {

// The arguments did not fit the command's usage; the command's wrapper turns it into the usage
// line the user sees.
struct UsageError {};

}  // namespace

bool addHostCommand(Console& console, std::string name, std::string usage, std::string description,
                    Console::CommandHandler handler, ArgumentKinds arguments) {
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

}  // namespace sim
