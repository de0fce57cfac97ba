// The forwarder every pass-through backend derives from: where each call goes, what it answers
// with nowhere to go, and the hook around it.
#include <gtest/gtest.h>

#include "Assertions.h"
#include "FakeHost.h"
#include "pluginsdk/ForwardingBackend.h"

namespace {

using pluginsdk::Backend;
using pluginsdk::ObjectRef;

// Builds a definition with just a name and a default value; the other fields keep the defaults of
// CVarDefinition.
pluginsdk::CVarDefinition variable(const char* name, const char* value) {
  pluginsdk::CVarDefinition definition;
  definition.name = name;
  definition.defaultValue = value;
  return definition;
}

// Forwards to `to` (none while null) and counts the calls its hook saw.
class Switch : public pluginsdk::ForwardingBackend {
 public:
  Switch() : ForwardingBackend(nullptr, true) {}
  // Can be called again at any time, so a test can first gain a real handle through a target and
  // then take that target away.
  void forwardTo(Backend* to) { setTarget(to); }
  int hooked = 0;
  bool inside = false;

 private:
  void aroundCall(const Call& call) override {
    ++hooked;
    inside = true;
    // The forwarded work happens in this call, so `inside` is true just while the target runs and
    // must be read from within it.
    call();
    inside = false;
  }
};

TEST(Forwarding, ACallWithATargetRunsOnceInsideTheHookAndBringsBackTheTargetsAnswer) {
  testhost::FakeBackend fake;
  Switch forwarder;
  forwarder.forwardTo(&fake);

  ObjectRef cvar = forwarder.registerCvar(variable("kept", "7"));
  // An id of 0 is the empty handle, so a nonzero id shows that the target's own answer came back.
  EXPECT_NE(cvar.id, 0u) << "the target's handle was lost on the way back";
  EXPECT_EQ(forwarder.getStringValue(cvar), "7") << "a text answer was lost on the way back";
  fake.goalLocation1 = {1.0f, 2.0f, 3.0f};
  ObjectRef server = forwarder.getGameEventAsServer();
  EXPECT_EQ(forwarder.getGoalLocation(server, 1), (Vector{1.0f, 2.0f, 3.0f}));
  forwarder.release(server);
  forwarder.setValue(cvar, 9);
  EXPECT_EQ(fake.variables.at("kept").value, "9") << "an argument was lost on the way there";
  forwarder.release(cvar);
  EXPECT_TRUE(testhost::noHandleHeld(fake)) << "release did not reach the target";
  bool loggedInsideHook = false;
  // The flag is sampled while the fake is logging; once log() has returned, `inside` is false
  // again and would prove nothing.
  fake.onLog = [&] { loggedInsideHook = forwarder.inside; };
  forwarder.log("heard");
  EXPECT_TRUE(loggedInsideHook) << "the call was made outside the hook";

  // Registering, reading the text, getting the server, its goal location, two releases, setting
  // the value and logging make 8 calls.
  EXPECT_EQ(forwarder.hooked, 8) << "a call went around the hook, or through it twice";
}

TEST(Forwarding, ACallWithNoTargetAnswersAsAnEmptyHandleAndSkipsTheHook) {
  testhost::FakeBackend fake;
  Switch forwarder;
  forwarder.forwardTo(&fake);
  // Registered while the target is still there, so `cvar` is a real handle and the empty answers
  // below come from the missing target alone.
  ObjectRef cvar = forwarder.registerCvar(variable("kept", "7"));
  forwarder.forwardTo(nullptr);
  // The registration above went through the hook once, so the count starts again from 0.
  forwarder.hooked = 0;

  EXPECT_EQ(forwarder.registerCvar(variable("late", "")).id, 0u);
  EXPECT_EQ(forwarder.getCvar("kept").id, 0u);
  EXPECT_EQ(forwarder.getStringValue(cvar), "");
  EXPECT_FALSE(forwarder.getBoolValue(cvar));
  EXPECT_FALSE(forwarder.isInFreeplay());
  EXPECT_EQ(forwarder.getLocation(cvar), Vector{});
  forwarder.setValue(cvar, "9");
  forwarder.log("unheard");
  forwarder.release(cvar);

  EXPECT_EQ(fake.variables.count("late"), 0u) << "a call with no target reached a backend";
  EXPECT_EQ(fake.variables.at("kept").value, "7") << "a call with no target changed a value";
  EXPECT_TRUE(fake.logLines.empty());
  // The one reference left is the one registerCvar gave out.
  EXPECT_EQ(fake.liveReferences(), 1) << "a release with no target reached a backend";
  EXPECT_EQ(forwarder.hooked, 0) << "the hook ran for a call that went nowhere";
}

}  // namespace
