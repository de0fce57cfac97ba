// The load's backend on threads other than the host's: calls refused and reported on the host's
// thread, handle copies and destructions counted there, before and after the unload.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>

#include "FakeHost.h"
#include "core/PluginBackend.h"
#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/CVarWrapper.h"

namespace {

// Joins before it returns, so the work may capture the test's locals by reference, and the caller
// reads what it wrote without a lock.
template <class Work>
void onOtherThread(Work&& work) {
  std::thread other(std::forward<Work>(work));
  other.join();
}

pluginsdk::CVarDefinition variable(const char* name) {
  pluginsdk::CVarDefinition definition;
  definition.name = name;
  definition.defaultValue = "7";
  return definition;
}

TEST(PluginBackend, ACallFromAnotherThreadDoesNothingAndIsReportedOnceOnTheHostsThread) {
  testhost::FakeBackend host;
  auto backend = std::make_shared<sim::PluginBackend>(host);
  CVarManagerWrapper console(*backend);
  CVarWrapper kept = console.registerCvar("kept", "7", "", false, false, 0, false, 0, false);
  // Preset to something a refused call would not answer, so the empty string checked below shows
  // that the call returned and its result was assigned.
  std::string answer = "unset";
  onOtherThread([&] {
    console.log("one");
    console.log("two");
    kept.setValue(9);
    answer = kept.getStringValue();
  });
  EXPECT_TRUE(host.logLines.empty()) << "a call from another thread reached the host";
  EXPECT_EQ(host.variables.at("kept").value, "7");
  EXPECT_EQ(answer, "") << "a refused call answers as an empty handle would";

  const std::vector<std::string> refusals = backend->takeRefusals();
  // Four calls were refused but three entries come back: calls to the same function share one
  // entry with a count, and entries stand in the order of their first call.
  ASSERT_EQ(refusals.size(), 3u);
  const char* expected[] = {"CVarManagerWrapper::log 2 times", "CVarWrapper::setValue",
                            "CVarWrapper::getStringValue"};
  for (std::size_t i = 0; i < refusals.size(); ++i) {
    // The thread's number differs from run to run, so the text is matched by pattern.
    EXPECT_TRUE(std::regex_match(
        refusals[i], std::regex(std::string("the plug-in called ") + expected[i] +
                                " from thread [0-9]+.*, not the host's thread: refused; .*")))
        << refusals[i];
  }
  EXPECT_TRUE(backend->takeRefusals().empty()) << "a refusal was reported twice";
  console.log("host");
  EXPECT_EQ(host.logLines.size(), 1u) << "a call on the host's thread was refused";
}

// Eleven calls to ten functions. The first eight functions, log to getGameEventAsServer, get an
// entry each; getGoalLocation and generateShot go into the ninth line as "2 more". The second log
// comes when the eight are full and still counts towards its own entry, hence "2 times".
TEST(PluginBackend, RefusalsPastTheFirstEightCallsAndThreadsAreSummedUp) {
  testhost::FakeBackend host;
  auto backend = std::make_shared<sim::PluginBackend>(host);
  onOtherThread([&] {
    backend->log("a");
    backend->setBind("F1", "a");
    backend->removeBind("F1");
    backend->getCvar("a");
    backend->executeCommand("a", false);
    backend->isInFreeplay();
    backend->isInCustomTraining();
    backend->getGameEventAsServer();
    backend->getGoalLocation({}, 0);
    backend->log("b");
    backend->generateShot({}, {}, {}, 1.0f);
  });
  const std::vector<std::string> refusals = backend->takeRefusals();
  ASSERT_EQ(refusals.size(), 9u);
  EXPECT_NE(refusals[0].find("CVarManagerWrapper::log 2 times"), std::string::npos);
  EXPECT_EQ(refusals[8],
            "the plug-in made 2 more call(s) from threads other than the host's: refused");
}

TEST(PluginBackend, HandlesCopiedAndDroppedOnAnotherThreadAreCountedOnTheHostsThread) {
  testhost::FakeBackend host;
  auto backend = std::make_shared<sim::PluginBackend>(host);
  // Registering hands out a handle that the host counts, so the count starts at 1.
  const pluginsdk::ObjectRef ref = backend->registerCvar(variable("kept"));
  onOtherThread([&] {
    for (int i = 0; i < 3; ++i) backend->retain(ref);
    backend->release(ref);
  });
  // Three retains and one release are pending, and the host still sees 1.
  EXPECT_EQ(host.liveReferences(), 1) << "the host's table was touched from another thread";
  // This call is also the step that passes the pending counts to the host: 1 + 3 - 1 = 3 on the
  // next line. Reading the count before it would still give 1.
  EXPECT_TRUE(backend->takeRefusals().empty()) << "a copy or destruction was refused";
  EXPECT_EQ(host.liveReferences(), 3);
  // A handle moved into the thread and dropped there: its reference is given back.
  onOtherThread([&] {
    backend->release(ref);
    backend->release(ref);
  });
  // Called for its effect alone: the two pending releases take the count from 3 to 1.
  backend->takeRefusals();
  EXPECT_EQ(host.liveReferences(), 1);
  // On the host's thread a release takes effect at once, with no takeRefusals in between.
  backend->release(ref);
  EXPECT_EQ(host.liveReferences(), 0);
}

TEST(PluginBackend, AfterTheUnloadAnotherThreadCountsDownWhatItTookOverAndDropsTheLast) {
  testhost::FakeBackend host;
  auto backend = std::make_shared<sim::PluginBackend>(host);
  const pluginsdk::ObjectRef ref = backend->registerCvar(variable("kept"));
  // Copied on another thread before the unload, not yet counted by the host.
  onOtherThread([&] { backend->retain(ref); });
  // Hands the backend the references the host had counted, 1 from registerCvar. The pending retain
  // comes on top, so two releases are needed before the backend may go.
  backend->detach({{ref.id, 1}});
  std::weak_ptr<sim::PluginBackend> watched = backend;
  // Taken before the reset. From then on the test owns nothing, and the backend stays alive only
  // through the references it still counts.
  sim::PluginBackend* raw = backend.get();
  backend.reset();
  ASSERT_FALSE(watched.expired()) << "a backend with references held went at the unload";
  onOtherThread([&] { raw->release(ref); });
  EXPECT_FALSE(watched.expired()) << "the copy made before the unload was not counted";
  // The second of two releases destroys the backend, so raw must not be used after it; only the
  // weak pointer can tell that it is gone.
  onOtherThread([&] { raw->release(ref); });
  EXPECT_TRUE(watched.expired()) << "the last reference released on another thread kept it";
}

}  // namespace
