// What the host says of a plug-in call that threw, for everything a plug-in can throw.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "core/PluginCall.h"

namespace {

// Building a std::string from a null pointer is undefined behaviour, so the call must test what()
// before it uses the text.
struct NullWhat : std::exception {
  const char* what() const noexcept override { return nullptr; }
};
struct EmptyWhat : std::exception {
  const char* what() const noexcept override { return ""; }
};
// Not derived from std::exception, so a handler for that type does not catch it; like the thrown
// int, it needs a catch-all.
struct NotAnException {};

struct Case {
  const char* name;
  std::function<void()> call;
  // The reason starts with `said` and, where given, names the type `named`.
  const char* said;
  // Null for a row whose reason need not name a type.
  const char* named;
};

TEST(PluginCall, EveryThrowBecomesOneErrorNamingTheCall) {
  const Case cases[] = {
      {"message", [] { throw std::runtime_error("no luck"); }, "no luck", nullptr},
      {"null message", [] { throw NullWhat(); }, "it threw ", "NullWhat"},
      {"empty message", [] { throw EmptyWhat(); }, "it threw ", "EmptyWhat"},
      {"memory", [] { throw std::bad_alloc(); }, "out of memory", nullptr},
      {"not an exception", [] { throw NotAnException(); }, "it threw an exception", nullptr},
      {"a number", [] { throw 42; }, "it threw an exception", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // This has to throw for every row; getting past it is the failure.
      sim::pluginCall("onLoad", c.call);
      ADD_FAILURE() << "no error";
    } catch (const sim::PluginError& e) {
      EXPECT_EQ(e.call(), "onLoad");
      // rfind from position 0 can match only at the start, so this tests a prefix.
      EXPECT_EQ(e.reason().rfind(c.said, 0), 0u) << e.reason();
      if (c.named != nullptr) {
        EXPECT_NE(e.reason().find(c.named), std::string::npos) << e.reason();
        EXPECT_TRUE(e.reason().ends_with(" with no message")) << e.reason();
      }
      EXPECT_EQ(std::string(e.what()), "plug-in onLoad failed: " + e.reason());
    }
  }
}

}  // namespace
