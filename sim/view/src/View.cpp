// The view of a build that has it: headless screenshots and the live window.
#include "view/View.h"

#include <fmt/format.h>

#include <optional>

#include "HostView.h"
#include "LiveWindow.h"
#include "Screenshot.h"
#include "SessionRecord.h"
#include "base/Error.h"
#include "base/ExitStatus.h"
#include "base/MessagePrefix.h"
#include "base/Platform.h"
#include "base/WholeFile.h"
#include "console/Console.h"
#include "console/HostCommand.h"
#include "core/Simulator.h"
#include "text/Escape.h"

namespace sim {

namespace {

class BuiltView : public View {
 public:
  explicit BuiltView(Simulator& simulator) : simulator_(simulator), host_(simulator) {}

  void screenshot(const std::string& path) override {
    // The window's renderer holds the host's context; the off-screen one cannot join it.
    if (inWindow_) throw Error("not in the live window: --window --screenshot FILE takes one");
    if (!simulator_.options().writeFiles) throw Error("this run writes no files");
    // A file that cannot be written refuses the screenshot before any frame; one that can is
    // only touched once the picture is whole.
    checkScreenshotFile(path);
    OffscreenRenderer renderer(simulator_.frames(), HostView::kWidth, HostView::kHeight);
    host_.drawFrame();
    writePng(path, renderer.render());
  }

  int openWindow(std::ostream& err, const std::string& screenshot, const WindowRecord& record,
                 const WindowWatch& watch) override {
    inWindow_ = true;
    std::optional<SessionRecord> session;
    if (!record.path.empty()) session.emplace(record.header);
    int status =
        runLiveWindow(simulator_, host_, err, {screenshot, session ? &*session : nullptr, watch});
    inWindow_ = false;
    if (session) {
      try {
        writeWholeFile(record.path, session->text(), "record");
      } catch (const Error& e) {
        err << kMessagePrefix << text::escaped(e.what()) << "\n";
        if (status == kExitOk) status = kExitFailed;
      }
    }
    return status;
  }

  void addCommands(Console& console) override {
    addHostCommand(console, "sim_screenshot", "sim_screenshot FILE",
                   "draws a frame with the host's view and writes it to FILE as a PNG",
                   [this](const CommandArgs& args) {
                     requireUsage(args.size() == 1);
                     // Where the run started, whatever folder a plug-in moved to.
                     screenshot(fromStartFolder(args[0]));
                   },
                   {.positions = {ArgumentKind::File}});
  }

 private:
  Simulator& simulator_;
  HostView host_;
  bool inWindow_ = false;
};

}  // namespace

bool viewBuilt() { return true; }

View& attachView(Simulator& simulator) {
  auto view = std::make_unique<BuiltView>(simulator);
  view->addCommands(simulator.console());
  return simulator.attach(std::move(view));
}

}  // namespace sim
