// What is attached to a simulator (the view) lives as long as the simulator: past the plug-in's
// last unload, whose onUnload may still run the commands it added, and not past the console
// whose streams it may have tapped.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/Simulator.h"

namespace {

// Says on the simulator's console, as it ends, whether the plug-in was still loaded.
class Probe : public sim::Attachment {
 public:
  explicit Probe(sim::Simulator& simulator) : simulator_(simulator) {}
  ~Probe() override {
    simulator_.console().reply(simulator_.loaded() ? "probe ends, plug-in loaded"
                                                   : "probe ends, plug-in unloaded");
  }

 private:
  sim::Simulator& simulator_;
};

TEST(Simulator, AnAttachmentEndsAfterTheLastUnloadAndBeforeTheConsole) {
  std::ostringstream out;
  std::ostringstream err;
  auto simulator = std::make_unique<sim::Simulator>(out, err, sim::Simulator::Options{});
  ASSERT_NO_THROW(simulator->load(SCOREWARP_PLUGIN_PATH));
  simulator->attach(std::make_unique<Probe>(*simulator));
  EXPECT_EQ(out.str().find("probe ends"), std::string::npos) << "it ended when attached";
  simulator.reset();
  EXPECT_NE(out.str().find("probe ends, plug-in unloaded"), std::string::npos) << out.str();
}

}  // namespace
