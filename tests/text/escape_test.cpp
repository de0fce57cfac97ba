// The text the hosts write for a text they did not write themselves.
#include <gtest/gtest.h>

#include <string_view>

#include "text/Escape.h"

namespace {

TEST(Escape, QuotingEscapesTheQuoteAndTheBackslash) {
  EXPECT_EQ(text::quoted(R"(say "hi" \ bye)"), R"("say \"hi\" \\ bye")");
}

// A value holding a line break or a terminal escape could print a line that looks like the host's
// own, or hide one; a NUL must not end the text early.
TEST(Escape, EscapingWritesOutEveryControlCharacterAndKeepsTheRest) {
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
    EXPECT_EQ(text::escaped(row.text), row.escaped) << row.escaped;
  }
  EXPECT_EQ(text::quoted("a\"\n\0"sv), R"("a\"\n\0")");
}

}  // namespace
