#pragma once

#include <string_view>

namespace sim {

// What opens every message the host writes on standard error ("scorewarp-sim: warning: ..."),
// so that a reader tells the host's words from the plug-in's. A plain constant: the crash
// report writes it from a signal handler.
inline constexpr std::string_view kMessagePrefix = "scorewarp-sim: ";

}  // namespace sim
