#pragma once

namespace sim {

// Who registered a command or a change callback, or started a thread: the host itself, or the
// plug-in of one load (each load gets a new number), so that an unload removes exactly what that
// load registered.
using Owner = int;
inline constexpr Owner kHostOwner = 0;
// The owner of a variable whose plug-in was unloaded: it stays with the host, keeping its value,
// and the next plug-in that registers it takes it.
inline constexpr Owner kLeftOwner = -1;

}  // namespace sim
