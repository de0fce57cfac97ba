#pragma once

#include <span>

#include "base/SignalUse.h"

namespace sim {

// One signal of this system a handler can have: its name, what it means, in the host's own
// words (the crash report and a check's verdict both name a signal so: "SIGSEGV (segmentation
// fault)"), and what the host does with it.
struct NamedSignal {
  int number;
  const char* name;
  const char* meaning;
  SignalUse use;
};

// This system's signals, crash signals first in the order their handlers are installed: one
// table per platform (SignalUsePosix.cpp, SignalUseWindows.cpp), read by SignalUse.cpp.
std::span<const NamedSignal> signalTable();

}  // namespace sim
