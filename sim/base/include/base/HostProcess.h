#pragma once

namespace sim {

// Which process is the host. A process the plug-in forks is a copy of the host's memory, not
// the host: its end is its own and is not reported as the plug-in's, it never writes out what
// the host's console had buffered, and its status is the one it asked for. Windows has no fork:
// there every process is the host.

// Records the calling process as the host and has each child forked from it (with fork, which
// runs the pthread_atfork handlers) drop what the C library holds buffered for standard output
// and standard error, unwritten: the host's console lines are written by the host alone. Called
// once by main, before any plug-in loads.
void installForkHandlers();

// True in the host's own process, and in every process while installForkHandlers and
// claimHostProcess never ran; false in a process forked from the host (fork, vfork, clone).
// Safe in a signal handler. It asks the system for the process id: it is for the paths where
// the plug-in's code ends or crashes a process, not for every call.
bool isHostProcess();

// Makes the calling process the host: a check's process, which the runner forks to host the
// plug-in on its own.
void claimHostProcess();

}  // namespace sim
