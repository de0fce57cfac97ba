#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Isolation.h"

namespace sim::check {

// The verdict of a check run in a child process, as the child hands it to the runner: one frame,
// written once as the child ends, on a pipe of its own. The plug-in's code in the child can write
// to that pipe as well, as to any descriptor it has; so the frame opens and closes with a tag
// the runner drew at random for this check, and says how long its text is. A channel that holds
// anything but exactly one such frame holds no verdict.
//
//   TAG o|f LENGTH "\n" TEXT "\n" TAG " end\n"

// The longest text a frame carries: a longer verdict is cut to it.
constexpr std::size_t kVerdictTextMax = std::size_t{1} << 20;
// The most bytes of a check's channel the runner keeps: a frame of the longest text, with room.
constexpr std::size_t kChannelMax = kVerdictTextMax + 256;

// A tag for one check's frame: 32 hexadecimal digits from the system's random source. Throws
// Error when the system gives none.
std::string newFrameTag();

// The frame that carries `outcome` under `tag`.
std::string frameOf(std::string_view tag, const Outcome& outcome);

// Adds `bytes` read from a check's channel to `channel`, keeping no more than one byte past
// kChannelMax (so that a channel filled past it holds no frame).
void appendToChannel(std::string& channel, std::string_view bytes);

// The outcome `channel` carries when it holds one frame under `tag` and nothing else; none
// otherwise.
std::optional<Outcome> verdictIn(std::string_view tag, std::string_view channel);

}  // namespace sim::check
