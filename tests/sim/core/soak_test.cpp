// Loading and unloading the plug-in a thousand times leaves the host as it found it: no memory
// kept per cycle, no handle left counted.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <iostream>
#include <sstream>

#include "Assertions.h"
#include "core/Simulator.h"

namespace sim {
namespace {

constexpr int kWarmUp = 5;
constexpr int kCycles = 1000;
// The allocator keeps some freed memory in its caches (per-size free lists, the top chunk) and
// the dynamic loader keeps a little state across a dlopen/dlclose pair; these vary by a few
// kilobytes between cycles whatever the host does. Anything kept per cycle would show as at
// least kCycles times the smallest allocation the host makes per load, far above this.
constexpr std::size_t kHeapTolerance = 16 * 1024;

std::size_t liveHeap() { return mallinfo2().uordblks; }

// One load-to-unload cycle that has the plug-in take and drop handles, draw and bind keys.
// Returns the handles the host counted as held just before the unload.
int cycle(Simulator& simulator, std::ostringstream& out, std::ostringstream& err) {
  simulator.load(SCOREWARP_PLUGIN_PATH);
  for (const char* line : {"plugin_enabled 1", "scorewarp", "frame", "press Zero", "binds"}) {
    EXPECT_TRUE(simulator.runLine(line)) << line << ": " << err.str();
  }
  const int held = simulator.firstBackend().liveReferences();
  simulator.unload();
  out.str({});
  err.str({});
  return held;
}

TEST(Soak, AThousandLoadUnloadCyclesKeepNeitherHeapNorHandles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime keeps memory for each library it saw loaded";
#endif
  std::ostringstream out, err;
  Simulator simulator(out, err, {});
  int handlesBefore = 0;
  for (int i = 0; i < kWarmUp; ++i) handlesBefore = cycle(simulator, out, err);
  const std::size_t heapBefore = liveHeap();

  int handlesAfter = 0;
  for (int i = 0; i < kCycles; ++i) {
    handlesAfter = cycle(simulator, out, err);
    ASSERT_EQ(simulator.lastUnload().handlesHeld, 0) << "cycle " << i << " left handles held";
    ASSERT_TRUE(testhost::noHandleHeld(simulator.firstBackend()))
        << "cycle " << i << " left handles counted";
  }
  const std::size_t heapAfter = liveHeap();

  std::cout << "live heap " << heapBefore << " -> " << heapAfter
            << " bytes, handles held while loaded " << handlesBefore << " -> " << handlesAfter
            << ", after " << kCycles << " cycles\n";
  RecordProperty("heapBefore", static_cast<int>(heapBefore));
  RecordProperty("heapAfter", static_cast<int>(heapAfter));
  EXPECT_EQ(handlesAfter, handlesBefore) << "the handles held in a cycle grew";
  EXPECT_LE(heapAfter, heapBefore + kHeapTolerance) << "memory kept across cycles";
}

}  // namespace
}  // namespace sim
