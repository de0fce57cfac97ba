// The text a trace writes for values.
#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#include "pluginsdk/TracingBackend.h"

namespace {

TEST(Tracing, FloatTextKeepsAFractionalZeroOnWholeNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    float value;
    const char* text;
  };
  for (const Row& row : {
           Row{0.0f, "0.0"},
           Row{-0.0f, "-0.0"},
           Row{3.0f, "3.0"},
           Row{-10.5f, "-10.5"},
           Row{1999.0f, "1999.0"},
           Row{321.3875f, "321.3875"},
           Row{0.1f, "0.1"},
           Row{0.0001f, "0.0001"},
           Row{1.5e-05f, "1.5e-05"},
           Row{1e15f, "1000000000000000.0"},
           Row{1e16f, "1e+16"},
           Row{123456789.0f, "123456790.0"},
           // Either side of the quick path for whole numbers below 2^24.
           Row{-16777215.0f, "-16777215.0"},
           Row{16777216.0f, "16777216.0"},
           Row{16777218.0f, "16777218.0"},
           Row{inf, "inf"},
           Row{-inf, "-inf"},
           Row{std::numeric_limits<float>::quiet_NaN(), "nan"},
       }) {
    EXPECT_EQ(pluginsdk::floatText(row.value), row.text) << row.text;
  }
  EXPECT_EQ(pluginsdk::vectorText({0.0f, -5120.0f, 92.75f}), "{0.0, -5120.0, 92.75}");
  EXPECT_EQ(pluginsdk::quoted(R"(say "hi" \ bye)"), R"("say \"hi\" \\ bye")");
}

// A value holding a line break or a terminal escape could print a line that looks like the host's
// own, or hide one; a NUL must not end the text early.
TEST(Tracing, EscapingWritesOutEveryControlCharacterAndKeepsTheRest) {
  using namespace std::string_view_literals;
  struct Row {
    std::string_view text;
    const char* escaped;
  };
  for (const Row& row : {
           Row{"x\nsim: goal 1"sv, R"(x\nsim: goal 1)"},
           Row{"a\rb\tc"sv, R"(a\rb\tc)"},
           Row{"no\0such"sv, R"(no\0such)"},
           Row{"\x1b[2J\x7f\x01"sv, R"(\x1b[2J\x7f\x01)"},
           Row{R"(C:\dir "q" é)"sv, R"(C:\dir "q" é)"},
       }) {
    EXPECT_EQ(pluginsdk::escaped(row.text), row.escaped) << row.escaped;
  }
  EXPECT_EQ(pluginsdk::quoted("a\"\n\0"sv), R"("a\"\n\0")");
}

}  // namespace
