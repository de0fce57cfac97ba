#include "base/SignalUse.h"

#include <csignal>

namespace sim {

#if defined(_WIN32)

SignalUse signalUse(int signal) {
  return signal == SIGSEGV || signal == SIGILL || signal == SIGFPE || signal == SIGABRT
             ? SignalUse::Crash
             : SignalUse::Other;
}

std::vector<int> runEndingSignals() { return {}; }

std::string signalShortName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGSEGV:
      return "SIGSEGV";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "";
  }
}

#else

namespace {

struct Named {
  int number;
  const char* name;
  SignalUse use;
};

// Every signal Linux and the other POSIX systems define that a handler can have, with what
// the host does with it. Those of one system only are there when its headers name them.
constexpr Named kSignals[] = {
    {SIGSEGV, "SIGSEGV", SignalUse::Crash},       {SIGBUS, "SIGBUS", SignalUse::Crash},
    {SIGILL, "SIGILL", SignalUse::Crash},         {SIGFPE, "SIGFPE", SignalUse::Crash},
    {SIGTRAP, "SIGTRAP", SignalUse::Crash},       {SIGSYS, "SIGSYS", SignalUse::Crash},
    {SIGABRT, "SIGABRT", SignalUse::Crash},       {SIGINT, "SIGINT", SignalUse::Stop},
    {SIGTERM, "SIGTERM", SignalUse::Stop},        {SIGHUP, "SIGHUP", SignalUse::Stop},
    {SIGPIPE, "SIGPIPE", SignalUse::BrokenPipe},  {SIGALRM, "SIGALRM", SignalUse::EndsRun},
    {SIGUSR1, "SIGUSR1", SignalUse::EndsRun},     {SIGUSR2, "SIGUSR2", SignalUse::EndsRun},
    {SIGQUIT, "SIGQUIT", SignalUse::EndsRun},     {SIGVTALRM, "SIGVTALRM", SignalUse::EndsRun},
    {SIGPROF, "SIGPROF", SignalUse::EndsRun},     {SIGXCPU, "SIGXCPU", SignalUse::EndsRun},
    {SIGXFSZ, "SIGXFSZ", SignalUse::EndsRun},
#if defined(SIGIO)
    {SIGIO, "SIGIO", SignalUse::EndsRun},
#endif
#if defined(SIGSTKFLT)
    {SIGSTKFLT, "SIGSTKFLT", SignalUse::EndsRun},
#endif
#if defined(SIGPWR)
    {SIGPWR, "SIGPWR", SignalUse::EndsRun},
#endif
#if defined(SIGEMT)
    {SIGEMT, "SIGEMT", SignalUse::EndsRun},
#endif
#if defined(SIGLOST)
    {SIGLOST, "SIGLOST", SignalUse::EndsRun},
#endif
    {SIGCHLD, "SIGCHLD", SignalUse::Other},       {SIGCONT, "SIGCONT", SignalUse::Other},
    {SIGTSTP, "SIGTSTP", SignalUse::Other},       {SIGTTIN, "SIGTTIN", SignalUse::Other},
    {SIGTTOU, "SIGTTOU", SignalUse::Other},       {SIGURG, "SIGURG", SignalUse::Other},
    {SIGWINCH, "SIGWINCH", SignalUse::Other},     {SIGKILL, "SIGKILL", SignalUse::Other},
    {SIGSTOP, "SIGSTOP", SignalUse::Other},
};

bool realTime(int signal) {
#if defined(SIGRTMIN)
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
#else
  return false;
#endif
}

}  // namespace

SignalUse signalUse(int signal) {
  for (const Named& named : kSignals) {
    if (named.number == signal) return named.use;
  }
  return realTime(signal) ? SignalUse::EndsRun : SignalUse::Other;
}

std::vector<int> runEndingSignals() {
  std::vector<int> signals;
  for (const Named& named : kSignals) {
    if (named.use == SignalUse::EndsRun) signals.push_back(named.number);
  }
#if defined(SIGRTMIN)
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
  return signals;
}

std::string signalShortName(int signal) {
  for (const Named& named : kSignals) {
    if (named.number == signal) return named.name;
  }
  if (!realTime(signal)) return "";
#if defined(SIGRTMIN)
  if (signal == SIGRTMIN) return "SIGRTMIN";
  if (signal == SIGRTMAX) return "SIGRTMAX";
  return "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
#else
  return "";
#endif
}

#endif

bool hostKeepsSignal(int signal) {
  const SignalUse use = signalUse(signal);
  return use == SignalUse::Crash || use == SignalUse::Stop || use == SignalUse::BrokenPipe;
}

}  // namespace sim
