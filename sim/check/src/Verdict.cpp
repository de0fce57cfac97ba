#include "Verdict.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <random>

#include "base/Error.h"

namespace sim::check {

namespace {

// What follows the tag that closes a frame.
constexpr std::string_view kEnd = " end\n";

}  // namespace

std::string newFrameTag() {
  try {
    std::random_device source;
    std::string tag;
    for (int i = 0; i < 4; ++i) tag += fmt::format("{:08x}", source());
    return tag;
  } catch (const std::exception& e) {
    throw Error(fmt::format("cannot draw a random tag for a check's verdict: {}", e.what()));
  }
}

std::string frameOf(std::string_view tag, const Outcome& outcome) {
  const std::string_view text =
      std::string_view(outcome.text).substr(0, std::min(outcome.text.size(), kVerdictTextMax));
  return fmt::format("{} {} {}\n{}\n{}{}", tag, outcome.passed ? 'o' : 'f', text.size(), text, tag,
                     kEnd);
}

void appendToChannel(std::string& channel, std::string_view bytes) {
  const std::size_t room = kChannelMax + 1 - std::min(channel.size(), kChannelMax + 1);
  channel.append(bytes.substr(0, std::min(bytes.size(), room)));
}

std::optional<Outcome> verdictIn(std::string_view tag, std::string_view channel) {
  // TAG, a space, the verdict's letter, a space.
  if (tag.empty() || channel.size() < tag.size() + 4 || !channel.starts_with(tag) ||
      channel[tag.size()] != ' ' || channel[tag.size() + 2] != ' ') {
    return std::nullopt;
  }
  const char letter = channel[tag.size() + 1];
  if (letter != 'o' && letter != 'f') return std::nullopt;
  // The length: decimal digits, no sign, no leading zero, up to the longest text; a line end.
  const std::string_view rest = channel.substr(tag.size() + 3);
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), length);
  const std::size_t digits = static_cast<std::size_t>(end - rest.data());
  if (error != std::errc() || digits == 0 || (rest[0] == '0' && digits > 1) ||
      length > kVerdictTextMax || digits >= rest.size() || rest[digits] != '\n') {
    return std::nullopt;
  }
  // The text, then a line end, the tag and the closing word, and nothing after them.
  const std::string_view body = rest.substr(digits + 1);
  if (body.size() != length + 1 + tag.size() + kEnd.size() || body[length] != '\n' ||
      body.substr(length + 1, tag.size()) != tag || !body.ends_with(kEnd)) {
    return std::nullopt;
  }
  return Outcome{letter == 'o', std::string(body.substr(0, length))};
}

}  // namespace sim::check
