#pragma once

// What the tests assert again and again, said once: the calls a host recorded, that no handle
// is held, that a frame performed every queued UI action, and a simulated host with the
// plug-in loaded. Each assertion says what it found when it fails.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Simulator.h"
#include "uidriving/UiDriver.h"

namespace testhost {

// Calls as a host records them, one line each, in order (RecordingHost::take, the fake host's
// executed lines and log).
using Calls = std::vector<std::string>;

// Passes when `backend` (the fake host's or the simulated host's) counts no handle held.
template <typename Backend>
testing::AssertionResult noHandleHeld(const Backend& backend) {
  const int held = backend.liveReferences();
  if (held == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << held << " handle(s) still held";
}

// Passes when the frames of `result` reported nothing: every queued UI action was performed
// and no drawing repaired; else names each action and fault, one a line.
inline testing::AssertionResult cleanFrames(const sim::UiFrameResult& result) {
  if (result.ok()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  for (const std::string& error : result.errors) failure << error << '\n';
  return failure;
}

// A simulated host whose console writes into strings, given what `attach` adds (the view:
// sim::attachView), with the built plug-in loaded.
class LoadedSimulator {
 public:
  explicit LoadedSimulator(const std::function<void(sim::Simulator&)>& attach = {}) {
    if (attach) attach(simulator);
    EXPECT_NO_THROW(simulator.load(SCOREWARP_PLUGIN_PATH));
  }

  // Runs `line`; fails naming it and what the console printed as errors when the line fails.
  testing::AssertionResult run(const std::string& line) {
    if (simulator.runLine(line)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << line << ": " << err.str();
  }

  std::ostringstream out;
  std::ostringstream err;
  sim::Simulator simulator{out, err, {}};
};

}  // namespace testhost
