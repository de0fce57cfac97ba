// scorewarp-sim run as a user runs it, in a process of its own: its status, both its outputs,
// and the processes its runs leave behind. POSIX: the runs are started by ChildProcess.h,
// leftovers found in /proc. For the tests that run --check against the hostile plug-in.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace sim_run {

// How a run ended: its exit status (-1 when it did not exit: it was still running after a
// minute and was killed, or a signal ended it), the signal that ended it, standard output and
// standard error.
struct SimRun {
  int status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

// What marks the processes of this test's runs, in their environment: inherited by anything
// they start.
inline constexpr const char* kRunMarkVariable = "SCOREWARP_CHECK_TEST_RUN";
inline std::string runMarkValue() { return std::to_string(getpid()); }
inline std::string runMark() { return kRunMarkVariable + ("=" + runMarkValue()); }

// Reads both pipes until both are closed or `deadline` passes; false when it passed.
inline bool readBoth(int outFd, int errFd, SimRun& run,
                     std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) == 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        fds[i].fd = -1;
      }
    }
  }
  return true;
}

// Runs scorewarp-sim with `args` and HOSTILE=`hostile` in its environment; `meanwhile`, when
// given, gets its process id as soon as it runs. A run still going after a minute (so hung:
// each check has its own limit of seconds) is killed.
inline SimRun runSim(const std::vector<std::string>& args, const std::string& hostile,
                     const std::function<void(pid_t)>& meanwhile = {}) {
  std::vector<std::string> words = {SCOREWARP_SIM};
  words.insert(words.end(), args.begin(), args.end());
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child =
      testsupport::startChild({words,
                               {{"HOSTILE", hostile}, {kRunMarkVariable, runMarkValue()}},
                               testsupport::kInheritedStream,
                               out[1],
                               err[1]});
  close(out[1]);
  close(err[1]);
  if (meanwhile) meanwhile(child);
  SimRun run;
  const bool ended =
      readBoth(out[0], err[0], run, std::chrono::steady_clock::now() + std::chrono::minutes(1));
  const testsupport::ChildEnd end =
      ended ? testsupport::waitChild(child) : testsupport::killChild(child);
  close(out[0]);
  close(err[0]);
  if (ended && end.exited) run.status = end.status;
  if (ended) run.signal = end.signal;
  return run;
}

// The process ids of the processes that carry runMark() (a process that has ended shows no
// environment).
inline std::vector<std::string> markedProcesses() {
  std::vector<std::string> found;
  DIR* proc = opendir("/proc");
  while (const dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file("/proc/" + pid + "/environ", std::ios::binary);
    const std::string environment{std::istreambuf_iterator<char>(file), {}};
    if (environment.find(runMark() + '\0') != std::string::npos) found.push_back(pid);
  }
  if (proc != nullptr) closedir(proc);
  return found;
}

// What the runs left behind, once they ended. A process just killed may take a moment to go:
// they are looked for again for up to a second.
inline std::vector<std::string> leftovers() {
  std::vector<std::string> found = markedProcesses();
  for (int attempt = 0; attempt < 20 && !found.empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    found = markedProcesses();
  }
  return found;
}

}  // namespace sim_run
