#pragma once

namespace sim {

// What each platform's file (PlatformPosix.cpp, PlatformWindows.cpp) gives the shared one,
// Platform.cpp, beyond what Platform.h declares.

// A copy of `fd` that no program the process starts inherits; -1 when none can be made.
int privateCopy(int fd);

}  // namespace sim
