// What the host says of the handles a plug-in still holds: each one's kind, what it refers to,
// the call that handed it out, and what to do about it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/HostBackend.h"
#include "pluginsdk/ArrayWrapper.h"
#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/ServerWrapper.h"

namespace {

// Members are built in the order declared and destroyed in reverse, so this order matters: the
// console takes the streams, the backend takes the console and game, and the wrappers take the
// backend. The server handle comes last and goes first.
struct Host {
  std::ostringstream out, err;
  sim::Console console{out, err};
  sim::Game game;
  sim::HostBackend backend{console, game};
  CVarManagerWrapper cvars{backend};
  GameWrapper gameWrapper{backend};
  ServerWrapper server = gameWrapper.GetGameEventAsServer();
};

using Kept = std::vector<pluginsdk::Handle>;

struct Case {
  const char* what;
  // Keeps handles in `kept` (the server is the host's, held before the snapshot).
  std::function<void(Host&, Kept&)> keep;
  // Compared as the whole text, so the order of the handles and the wording count too; empty means
  // nothing is reported.
  const char* said;
};

TEST(HeldHandles, EachHandleHeldSinceASnapshotIsNamedWithItsCallAndTheFix) {
  const Case cases[] = {
      {"a variable",
       [](Host& h, Kept& kept) {
         kept.push_back(
             h.cvars.registerCvar("kh_enabled", "1", "", false, false, 0, false, 0, false));
       },
       "CVarWrapper \"kh_enabled\" from CVarManagerWrapper::registerCvar; get it again in each "
       "call instead of keeping it"},
      {"the ball", [](Host& h, Kept& kept) { kept.push_back(h.server.GetBall()); },
       "BallWrapper of game ball 0 from ServerWrapper::GetBall; get it again in each call "
       "instead of keeping it"},
      {"a ball since removed",
       [](Host& h, Kept& kept) {
         kept.push_back(h.server.GetBall());
         // Removed only after its handle is kept: the text tells the ball's state when the
         // description is made, not when the handle was handed out.
         h.game.removeBall();
       },
       "BallWrapper of a game ball no longer in the game from ServerWrapper::GetBall; get it "
       "again in each call instead of keeping it"},
      {"a list's car and goal, copied twice",
       [](Host& h, Kept& kept) {
         // The list is a temporary gone by the end of the statement, so only its member shows up
         // in the expected text.
         kept.push_back(h.server.GetCars().Get(0));
         // A copy adds a reference to the same handle, hence one entry with "(2 references)"
         // rather than two entries.
         kept.push_back(kept.back());
         kept.push_back(h.server.GetGoals().Get(1));
       },
       "CarWrapper of car 0 from ArrayWrapper::Get (2 references), GoalWrapper of goal 1 from "
       "ArrayWrapper::Get; get them again in each call instead of keeping them"},
      {"a list", [](Host& h, Kept& kept) { kept.push_back(h.server.GetGameBalls()); },
       "ArrayWrapper<BallWrapper> of 1 member(s) from ServerWrapper::GetGameBalls; get it again "
       "in each call instead of keeping it"},
      {"nothing new", [](Host&, Kept&) {}, ""},
  };
  for (const Case& c : cases) {
    Host host;
    // Taken before anything is kept, so it already counts the host's server handle; that is why
    // "nothing new" expects an empty text.
    const std::map<std::uint64_t, int> before = host.backend.heldReferences();
    // Declared after the host, so the kept handles are destroyed while the backend still exists.
    Kept kept;
    c.keep(host, kept);
    EXPECT_EQ(host.backend.describeHeld(before), c.said) << c.what;
  }
}

// With no snapshot to compare against, the server handle that the cases above leave out is
// reported.
TEST(HeldHandles, WithoutASnapshotEveryHandleHeldIsNamed) {
  Host host;
  EXPECT_EQ(host.backend.describeHeld(),
            "ServerWrapper from GameWrapper::GetGameEventAsServer; get it again in each call "
            "instead of keeping it");
}

}  // namespace
