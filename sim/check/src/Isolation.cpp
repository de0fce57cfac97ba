#include "Isolation.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/Error.h"
#include "base/FatalSignals.h"
#include "base/HostProcess.h"
#include "base/Platform.h"
#include "base/SignalUse.h"
#include "loading/CrashFrames.h"
#include "loading/CrashReport.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <iterator>

#include "ChildWait.h"
#include "Descendants.h"
#include "Verdict.h"
#endif

namespace sim::check {

namespace {

// Descriptor copies, kept from any program the plug-in might start.
#ifdef _WIN32
int copyOf(int fd) { return _dup(fd); }
int copyOnto(int from, int to) { return _dup2(from, to); }
void closeCopy(int fd) { _close(fd); }
#else
int copyOf(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 3); }
int copyOnto(int from, int to) { return dup2(from, to); }
void closeCopy(int fd) { close(fd); }
#endif

}  // namespace

StandardOutputAside::StandardOutputAside() {
  std::cout.flush();
  std::fflush(stdout);
  saved_ = copyOf(1);
  if (saved_ >= 0 && copyOnto(2, 1) < 0) {
    closeCopy(saved_);
    saved_ = -1;
  }
}

void StandardOutputAside::restore() {
  if (saved_ < 0) return;
  std::cout.flush();
  std::fflush(stdout);
  copyOnto(saved_, 1);
  closeCopy(saved_);
  saved_ = -1;
}

#ifdef _WIN32

bool canIsolate() { return false; }

Outcome runIsolated(const std::function<Outcome()>& body, int) { return body(); }

#else

namespace {

// Where the child writes its verdict, and the tag of its frame.
int childResultFd = -1;
std::string_view childTag;

// The plug-in ended the child's process: its check fails with the host's message about it.
void reportChildExit(const char* message) {
  writeAll(childResultFd, frameOf(childTag, {false, message}));
  endProcess(0);
}

// Which plug-in call the child is in, written by the child when it crashes or is asked, read by
// the parent: memory the two share, so that the child can tell even when the plug-in has closed
// every descriptor it had.
struct CallNote {
  std::atomic<int> noted{0};  // 1 once `call` holds the child's answer
  std::size_t size = 0;
  char call[256] = {};
  CrashFrames frames;  // where the child crashed, when it did
};
static_assert(std::atomic<int>::is_always_lock_free);

// The child's note, in the memory it shares with the parent.
CallNote* childNote = nullptr;

// Notes the plug-in call the child is in (an empty one when none); safe in a signal handler.
void noteRunningCall() {
  if (childNote == nullptr || !isHostProcess()) return;
  const std::string_view call = runningCall();
  childNote->size = std::min(call.size(), sizeof childNote->call);
  std::memcpy(childNote->call, call.data(), childNote->size);
  childNote->noted.store(1, std::memory_order_release);
}

// The parent asks, once the child's time is up.
constexpr int kWhereSignal = SIGUSR1;
extern "C" void onWhereAsked(int) { noteRunningCall(); }

// A crash notes its call, then ends the child by its signal, whatever handlers the parent
// installed, so that the parent can name both.
extern "C" void onChildCrash(int signal) {
  if (childNote != nullptr) captureCrashFrames(childNote->frames);
  noteRunningCall();
  ::signal(signal, SIG_DFL);
  raise(signal);  // delivered on return; a fault comes again and meets the default
}

void installChildHandlers() {
  // A crash may be a stack overflow: the child's handlers run on a stack of their own.
  keepSignalStack();
  catchCrashSignals(onChildCrash, 0);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_RESTART;
  action.sa_handler = onWhereAsked;
  sigaction(kWhereSignal, &action, nullptr);
}

// The child's side: runs the check and writes its verdict's frame, then ends at once, with none
// of the parent's exit handlers or destructors (they belong to the parent's state).
[[noreturn]] void runChild(const std::function<Outcome()>& body, int resultFd, CallNote* note,
                           std::string_view tag) {
  claimHostProcess();
  childResultFd = resultFd;
  childTag = tag;
  childNote = note;
  prepareCrashFrames();
  setExitReport(reportChildExit);
  installChildHandlers();
  // Nothing the child writes reaches the report on standard output: neither descriptor 1 nor
  // the host's own copy of it, which the check's process does not need.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  if (hostOutput() != STDOUT_FILENO) dup2(hostError(), hostOutput());
  const Outcome outcome = body();
  _exit(writeAll(resultFd, frameOf(tag, outcome)) ? 0 : 3);
}

// The process group of the check running now; 0 when none.
volatile std::sig_atomic_t runningGroup = 0;

// A signal that stops the run (Ctrl-C, kill's default, a closed terminal) reaches this process
// and not the check's group, which is not the terminal's: the group is killed, then the signal
// ends this process as it would have.
extern "C" void onStopDuringCheck(int signal) {
  if (const pid_t group = runningGroup; group > 0) kill(-group, SIGKILL);
  endDescendants();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// While it lives, a stop signal that would end this process first kills the group of the
// running check. The signals are held from its start until the group is known, so that none
// comes between the fork and the group.
class GroupEndsWithRun {
 public:
  GroupEndsWithRun() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : kStopSignals) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &mask_);
    struct sigaction action {};
    action.sa_handler = onStopDuringCheck;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
      sigaction(kStopSignals[i], nullptr, &previous_[i]);
      // One ignored (nohup) or handled by someone else is left so.
      installed_[i] =
          previous_[i].sa_handler == SIG_DFL && sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
  }
  ~GroupEndsWithRun() {
    runningGroup = 0;
    restore();
  }
  GroupEndsWithRun(const GroupEndsWithRun&) = delete;
  GroupEndsWithRun& operator=(const GroupEndsWithRun&) = delete;

  // In the parent, once `group` is the child's: from here on a stop signal kills it.
  void watch(pid_t group) {
    runningGroup = group;
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }
  // The signals as they were before, for the child.
  void restore() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
      if (installed_[i]) sigaction(kStopSignals[i], &previous_[i], nullptr);
      installed_[i] = false;
    }
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }

 private:
  static constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t mask_;
  struct sigaction previous_[std::size(kStopSignals)] = {};
  bool installed_[std::size(kStopSignals)] = {};
};

// Once the child's time is up: asks it which plug-in call it is in, and waits a little for the
// answer (a child that cannot answer, or ends meanwhile, gives none).
void askWhere(pid_t child, const CallNote& note) {
  constexpr int kAnswerMs = 200;
  if (kill(child, kWhereSignal) != 0) return;
  for (int waited = 0; waited < kAnswerMs && !childEnded(child); ++waited) {
    if (note.noted.load(std::memory_order_acquire) != 0) return;
    poll(nullptr, 0, 1);
  }
}

// " in CALL" for the call the child noted, empty when it noted none.
std::string inCall(const CallNote& note) {
  if (note.noted.load(std::memory_order_acquire) == 0 || note.size == 0) return {};
  return " in " + std::string(note.call, std::min(note.size, sizeof note.call));
}

// Memory shared with the child for its note, unmapped when this ends.
class SharedNote {
 public:
  SharedNote() {
    void* memory =
        mmap(nullptr, sizeof(CallNote), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      throw Error(fmt::format("cannot share memory with a check's process: {}", strerror(errno)));
    }
    note_ = new (memory) CallNote;
  }
  ~SharedNote() { munmap(note_, sizeof(CallNote)); }
  SharedNote(const SharedNote&) = delete;
  SharedNote& operator=(const SharedNote&) = delete;
  CallNote* get() const { return note_; }

 private:
  CallNote* note_;
};

}  // namespace

bool canIsolate() { return true; }

Outcome runIsolated(const std::function<Outcome()>& body, int timeoutMs) {
  const SharedNote note;
  const std::string tag = newFrameTag();
  int fds[2];
  // Not passed on to a program the plug-in runs.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw Error(fmt::format("cannot make a pipe: {}", strerror(errno)));
  }
  // What the parent buffered must not be written a second time by the child.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  GroupEndsWithRun stops;
  const AdoptsOrphans adopts;
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(fds[0]);
    close(fds[1]);
    throw Error(fmt::format("cannot start a check's process: {}", strerror(error)));
  }
  if (child == 0) {
    close(fds[0]);
    // A group of its own, so that the parent can end whatever the plug-in starts in it too. The
    // parent does the same: whichever runs first.
    setpgid(0, 0);
    stops.restore();
    runChild(body, fds[1], note.get(), tag);
  }
  setpgid(child, child);
  stops.watch(child);
  close(fds[1]);
  std::string result;
  const bool finished = awaitChild(child, fds[0], deadline, result);
  if (!finished) askWhere(child, *note.get());
  // The whole group, while the child (ended or not) still holds its number: a process the
  // plug-in started must not outlive its check.
  kill(-child, SIGKILL);
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // And whatever left the group: a daemon the plug-in started is adopted by this process.
  endDescendants();
  if (!finished && stopSignal() != 0) {
    return {false, fmt::format("stopped by {}{}", signalName(stopSignal()), inCall(*note.get()))};
  }
  if (!finished) {
    return {false, fmt::format("timed out after {} ms{}", timeoutMs, inCall(*note.get()))};
  }
  if (WIFSIGNALED(status)) {
    return {
        false,
        fmt::format("crashed{}: {}", inCall(*note.get()), describedSignal(WTERMSIG(status)).text),
        crashFrameNames(note.get()->frames)};
  }
  if (result.empty()) {
    return {false, fmt::format("its process ended with status {} before reporting",
                               WIFEXITED(status) ? WEXITSTATUS(status) : -1)};
  }
  std::optional<Outcome> verdict = verdictIn(tag, result);
  if (!verdict) return {false, "the plug-in wrote to the check's channel"};
  return std::move(*verdict);
}

#endif

}  // namespace sim::check
