#pragma once

// Waiting for a check's process (POSIX): its end, and what it writes on its channel meanwhile.
#if !defined(_WIN32)
#include <sys/types.h>

#include <chrono>
#include <string>

namespace sim::check {

// True once `child` has ended; it is left unreaped, so that its process group stays its own
// until the group is killed.
bool childEnded(pid_t child);

// Reads the child's channel into `result` (Verdict.h's appendToChannel) until the child has
// ended; false when `deadline` came first, or a stop signal the host caught (stopSignal()).
bool awaitChild(pid_t child, int fd, std::chrono::steady_clock::time_point deadline,
                std::string& result);

}  // namespace sim::check
#endif
