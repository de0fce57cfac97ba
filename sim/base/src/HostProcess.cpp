#include "base/HostProcess.h"

#if !defined(_WIN32)
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#if defined(__linux__)
#include <stdio_ext.h>
#endif
#endif

namespace sim {

#if defined(_WIN32)

void installForkHandlers() {}
bool isHostProcess() { return true; }
void claimHostProcess() {}

#else

namespace {

// The host's process id; 0 while none was recorded, when every process counts as the host.
// Written before the plug-in loads and in a check's process before it does: never while
// another thread reads it.
pid_t hostPid = 0;

// In a forked child: what the C library had buffered for the host is the host's to write, and the
// child's own writes start from nothing. A vfork child shares the host's memory and does not
// run this, which leaves the buffers as they are for the host.
extern "C" void dropBufferedOutput() {
#if defined(__linux__)
  __fpurge(stdout);
  __fpurge(stderr);
#endif
}

}  // namespace

void installForkHandlers() {
  hostPid = getpid();
  pthread_atfork(nullptr, nullptr, dropBufferedOutput);
}

bool isHostProcess() { return hostPid == 0 || getpid() == hostPid; }

void claimHostProcess() { hostPid = getpid(); }

#endif

}  // namespace sim
