#pragma once

#include <cfenv>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define SCOREWARP_X86_64_FLOATING_POINT 1
#endif

namespace sim {

// The host's floating-point mode, kept across a call into the plug-in: the rounding direction,
// flush-to-zero and denormals-are-zero, and which exceptions are masked. A plug-in that changes
// any of them (fesetround, _mm_setcsr, feenableexcept) changes its own arithmetic only: when the
// call returns, or throws, the host's mode is back, so its physics and its texts come out as
// they would without the plug-in. The exception flags a call raised are not part of the mode.
//
// On x86-64 the mode is MXCSR's control bits and the x87 control word, read before the call and
// after it (a few cycles each), and written back only when the call changed them. Elsewhere the
// whole <cfenv> environment is saved before the call and set again after it.
class KeepFloatingPointMode {
 public:
  KeepFloatingPointMode() {
#if defined(SCOREWARP_X86_64_FLOATING_POINT)
    mxcsr_ = _mm_getcsr();
    x87_ = x87ControlWord();
#else
    std::fegetenv(&environment_);
#endif
  }
  ~KeepFloatingPointMode() {
#if defined(SCOREWARP_X86_64_FLOATING_POINT)
    if (((_mm_getcsr() ^ mxcsr_) & ~kMxcsrFlags) != 0) [[unlikely]] {
      _mm_setcsr(mxcsr_);
    }
    if (x87ControlWord() != x87_) [[unlikely]] {
      restoreX87();
    }
#else
    std::fesetenv(&environment_);
#endif
  }
  KeepFloatingPointMode(const KeepFloatingPointMode&) = delete;
  KeepFloatingPointMode& operator=(const KeepFloatingPointMode&) = delete;

 private:
#if defined(SCOREWARP_X86_64_FLOATING_POINT)
  // MXCSR's exception flags (bits 0 to 5), which arithmetic sets: everything else is the mode.
  static constexpr unsigned kMxcsrFlags = 0x3F;

  static std::uint16_t x87ControlWord() {
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
  }
  // The exceptions pending are cleared first: with the masks back, one the plug-in left pending
  // and unmasked must not fire at the host's next x87 instruction.
  void restoreX87() const { __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87_)); }

  unsigned mxcsr_ = 0;
  std::uint16_t x87_ = 0;
#else
  std::fenv_t environment_;
#endif
};

}  // namespace sim
