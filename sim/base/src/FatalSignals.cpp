#include "base/FatalSignals.h"

#include <signal.h>

#include <cstddef>
#include <cstdlib>

#include "base/SignalUse.h"

namespace sim {

namespace {
// Room for the handler and what it calls: the report line, the console's flush and the naming
// of the crash's frames (libdw reads the library's debug information on it). Pages not used
// are never touched.
constexpr std::size_t kSignalStackSize = 1024 * 1024;
}  // namespace

void catchCrashSignals(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | flags;
  for (const int signal : crashSignals()) sigaction(signal, &action, nullptr);
}

SignalStack::SignalStack() : memory_(std::malloc(kSignalStackSize)) {
  if (memory_ == nullptr) return;
  stack_t stack{};
  stack.ss_sp = memory_;
  stack.ss_size = kSignalStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    std::free(memory_);
    memory_ = nullptr;
  }
}

SignalStack::~SignalStack() {
  if (memory_ == nullptr) return;
  stack_t none{};
  none.ss_flags = SS_DISABLE;
  sigaltstack(&none, nullptr);
  std::free(memory_);
}

void keepSignalStack() {
  // Never freed: a crash while the process ends needs it too.
  static const SignalStack* const stack = new SignalStack;
  static_cast<void>(stack);
}

}  // namespace sim
