// The view's stand-in for builds without it (no OSMesa or GLFW, or a Windows build).
#include "base/Error.h"
#include "base/ExitStatus.h"
#include "base/MessagePrefix.h"
#include "console/Console.h"
#include "console/HostCommand.h"
#include "view/View.h"

namespace sim {

namespace {

// Every request for the view ends in this one text: thrown as an Error by screenshot and
// sim_screenshot, written to `err` by openWindow, returned by windowUnavailable.
constexpr const char* kNotBuilt = "the view is not built (it needs OSMesa, GLFW and stb)";

class NoView : public View {
 public:
  void screenshot(const std::string&) override { throw Error(kNotBuilt); }
  int openWindow(std::ostream& err, const std::string&, const WindowRecord&,
                 const WindowWatch&) override {
    err << kMessagePrefix << kNotBuilt << "\n";
    // The same status runLiveWindow returns when it gets no window.
    return kExitCannotStart;
  }
  void addCommands(Console& console) override {
    addHostCommand(console, "sim_screenshot", "sim_screenshot FILE", "not in this build",
                   [](const CommandArgs&) { throw Error(kNotBuilt); },
                   {.positions = {ArgumentKind::File}});
  }
};

}  // namespace

bool viewBuilt() { return false; }

// Never empty, since an empty string would mean that a window can open.
std::string windowUnavailable() { return kNotBuilt; }

View& attachView(Simulator& simulator) {
  auto view = std::make_unique<NoView>();
  // Must come before the move below, which leaves `view` null.
  view->addCommands(simulator.console());
  return simulator.attach(std::move(view));
}

}  // namespace sim
