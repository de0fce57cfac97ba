// What the host says of a plug-in call that threw, for everything a plug-in can throw.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "loading/PluginCall.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace {

// Building a std::string from this null pointer would be undefined behaviour, so the message has
// to be tested before it is used.
struct NullWhat : std::exception {
  const char* what() const noexcept override { return nullptr; }
};
struct EmptyWhat : std::exception {
  const char* what() const noexcept override { return ""; }
};
// Not derived from std::exception, so a handler for that type does not catch it.
struct NotAnException {};

struct Case {
  const char* name;
  std::function<void()> call;
  // The reason starts with `said` and, where given, names the type `named`.
  const char* said;
  // Searched for anywhere in the reason, as the type's name may be printed with its namespace
  // around it. Null skips this check and the one for " with no message".
  const char* named;
};

TEST(PluginCall, EveryThrowBecomesOneErrorNamingTheCall) {
  const Case cases[] = {
      {"message", [] { throw std::runtime_error("no luck"); },
       "it threw std::runtime_error: no luck", nullptr},
      {"a library's message, which names no fault", [] { (void)std::stoi("fast"); },
       "it threw std::invalid_argument: stoi", nullptr},
      {"null message", [] { throw NullWhat(); }, "it threw ", "NullWhat"},
      {"empty message", [] { throw EmptyWhat(); }, "it threw ", "EmptyWhat"},
      {"memory", [] { throw std::bad_alloc(); }, "out of memory", nullptr},
      {"not an exception", [] { throw NotAnException(); }, "it threw an exception", nullptr},
      {"a number", [] { throw 42; }, "it threw an exception", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      sim::pluginCall("onLoad", c.call);
      ADD_FAILURE() << "no error";
    } catch (const sim::PluginError& e) {
      EXPECT_EQ(e.call(), "onLoad");
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(e.reason().rfind(c.said, 0), 0u) << e.reason();
      if (c.named != nullptr) {
        EXPECT_NE(e.reason().find(c.named), std::string::npos) << e.reason();
        EXPECT_TRUE(e.reason().ends_with(" with no message")) << e.reason();
      }
      EXPECT_EQ(std::string(e.what()), "plug-in onLoad failed: " + e.reason());
    }
  }
}

// What the host's arithmetic gives in its floating-point mode: a rounded quotient in float,
// double and the x87's long double, a denormal result, a division by zero (which traps when
// unmasked), and the rounding direction it reports.
struct Arithmetic {
  // None of the three quotients is exact in binary, so the last bit of each depends on the
  // rounding direction.
  float third = 0;
  double tenth = 0;
  long double x87Third = 0;
  float denormal = 0;
  double infinity = 0;
  int rounding = 0;
  // Exact comparison is meant: one differing bit is a changed mode. Infinity equals itself, so the
  // division by zero does not disturb it.
  bool operator==(const Arithmetic&) const = default;
  // Hexadecimal output shows the last bit, which a short decimal print would round away.
  // GoogleTest finds this function through the argument's type.
  friend void PrintTo(const Arithmetic& a, std::ostream* out) {
    *out << std::hexfloat << "{" << a.third << ", " << a.tenth << ", " << a.x87Third << ", "
         << a.denormal << ", " << a.infinity << ", rounding " << a.rounding << "}";
  }
};

Arithmetic hostArithmetic() {
  // Volatile operands keep the compiler from working out the results at build time, when the mode
  // set at run time would have no effect on them.
  volatile float one = 1.0f;
  volatile double zero = 0.0;
  volatile long double oneLong = 1.0L;
  volatile float smallest = FLT_MIN;
  Arithmetic a;
  a.third = one / 3.0f;
  a.tenth = one / 10.0;
  a.x87Third = oneLong / 3.0L;
  a.denormal = smallest / 4.0f;
  a.infinity = one / zero;
  // Needed for upward rounding: float 1/3 and double 1/10 already round up to the nearest value,
  // so those quotients stay the same and the reported direction tells the modes apart.
  a.rounding = std::fegetround();
  return a;
}

#if defined(__x86_64__) || defined(_M_X64)
// Replaces only the two rounding bits of the x87 control word and keeps its other settings.
// std::fesetround would change SSE's direction as well, and the case for x87 alone needs them to
// differ.
void setX87Rounding(std::uint16_t bits) {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  word = static_cast<std::uint16_t>((word & ~0x0C00) | bits);
  __asm__ volatile("fldcw %0" : : "m"(word));
}
#endif

struct ModeChange {
  const char* name;
  // A plain function pointer, so the lambdas in the table must capture nothing.
  void (*change)();
};

TEST(PluginCall, TheHostsFloatingPointModeIsBackAfterEveryCall) {
  const ModeChange changes[] = {
    {"rounding upward", [] { std::fesetround(FE_UPWARD); }},
    {"rounding toward zero", [] { std::fesetround(FE_TOWARDZERO); }},
#if defined(__x86_64__) || defined(_M_X64)
    {"flush to zero, denormals are zero", [] { _mm_setcsr(_mm_getcsr() | 0x8040); }},
    {"SSE exceptions unmasked", [] { _mm_setcsr(_mm_getcsr() & ~0x1F80u); }},
    {"x87 rounding down alone", [] { setX87Rounding(0x0400); }},
    {"x87 and SSE both changed",
     [] {
       setX87Rounding(0x0C00);
       _mm_setcsr(_mm_getcsr() | 0x6000);
     }},
#endif
  };
  // Taken before any mode is changed. Nothing resets the mode between cases, so one that leaks
  // would show in later cases too.
  const Arithmetic host = hostArithmetic();
  // If the host itself flushed denormals to zero, the flush case could not show a difference.
  ASSERT_NE(host.denormal, 0.0f);
  for (const ModeChange& c : changes) {
    // The mode has to be restored on both ways out of the call, the return and the throw.
    for (const bool throws : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (throws ? ", then throws" : ", then returns"));
      try {
        sim::pluginCall("command hostile", [&] {
          c.change();
          if (throws) throw std::runtime_error("after changing the mode");
        });
      } catch (const sim::PluginError&) {
      }
      EXPECT_EQ(hostArithmetic(), host);
    }
  }
}

}  // namespace
