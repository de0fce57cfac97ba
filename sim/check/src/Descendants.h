#pragma once

namespace sim::check {

// The processes a check's process leaves behind, wherever they went. A process the plug-in
// starts may leave the check's process group and session (setsid) and lose its parent (a
// double fork); it stays a descendant all the same, and on Linux these find it.

// While one lives, this process adopts its orphaned descendants (Linux: it is their subreaper,
// PR_SET_CHILD_SUBREAPER): one whose parent ends becomes this process's child, not init's.
// Elsewhere it does nothing.
class AdoptsOrphans {
 public:
  AdoptsOrphans();
  ~AdoptsOrphans();
  AdoptsOrphans(const AdoptsOrphans&) = delete;
  AdoptsOrphans& operator=(const AdoptsOrphans&) = delete;

 private:
  int previous_ = 0;  // whether this process was a subreaper before
};

// Kills (SIGKILL) and reaps every child of this process, on any of its threads, then the
// children their ends handed over, until none is left (Linux: they are listed in
// /proc/self/task/*/children). The runner starts no child but the checks': each one left is a
// check's. Safe in a signal handler: system calls alone. Elsewhere it does nothing.
void endDescendants();

}  // namespace sim::check
