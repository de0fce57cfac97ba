// The view's stand-in for builds without it (no OSMesa or GLFW, or a Windows build).
#include "UiList.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ExitStatus.h"
#include "core/HostCommand.h"
#include "core/MessagePrefix.h"
#include "view/View.h"

namespace sim {

namespace {

constexpr const char* kNotBuilt = "the view is not built (it needs OSMesa, GLFW and stb)";

class NoView : public View {
 public:
  explicit NoView(Simulator& simulator) : simulator_(simulator) {}
  void screenshot(const std::string&) override { throw Error(kNotBuilt); }
  int openWindow(std::ostream& err, const std::string&) override {
    err << kMessagePrefix << kNotBuilt << "\n";
    return kExitCannotStart;
  }
  void addCommands(Console& console) override {
    addHostCommand(console, "sim_screenshot", "sim_screenshot FILE", "not in this build",
                   [](const std::vector<std::string>&) { throw Error(kNotBuilt); });
    addUiListCommand(console, simulator_);
  }

 private:
  Simulator& simulator_;
};

}  // namespace

bool viewBuilt() { return false; }

std::string windowUnavailable() { return kNotBuilt; }

View& attachView(Simulator& simulator) {
  auto view = std::make_unique<NoView>(simulator);
  view->addCommands(simulator.console());
  return simulator.attach(std::move(view));
}

}  // namespace sim
