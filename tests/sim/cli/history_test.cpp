#include <gtest/gtest.h>

#include "History.h"

namespace sim {
namespace {

// The paths below are absolute on POSIX systems only; the prompt keeps history only there.
#ifndef _WIN32
TEST(HistoryFile, LiesUnderTheStateFolderOfTheUser) {
  struct {
    const char* xdgStateHome;
    const char* home;
    const char* file;
  } cases[] = {
      {"/state", "/home/u", "/state/scorewarp/history"},
      {nullptr, "/home/u", "/home/u/.local/state/scorewarp/history"},
      {"", "/home/u", "/home/u/.local/state/scorewarp/history"},
      {"relative", "/home/u", "/home/u/.local/state/scorewarp/history"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(historyFile(c.xdgStateHome, c.home).generic_string(), c.file)
        << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

#endif

}  // namespace
}  // namespace sim
