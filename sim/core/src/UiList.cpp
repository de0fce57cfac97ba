// `ui_list`: the driver's listing (UiDriver::listWidgets) of the frame the host draws, without
// the host's own view, one entry a line.
#include "core/UiList.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include "console/Console.h"
#include "console/HostCommand.h"
#include "core/Frames.h"
#include "core/Simulator.h"
#include "text/Escape.h"
#include "uidriving/UiDriver.h"

namespace sim {

namespace {

// The host's drawing while listing: the settings window and the plug-ins' windows, without the
// host's own view.
class Listing : public HostDrawing {
 public:
  bool beforeSettings() override { return true; }
  void settingsHeader(const std::string&) override {}
  void beforeWindow() override {}
};

std::string entry(const LogReading& reading) {
  const std::string label = text::quoted(reading.label);
  switch (reading.kind) {
    case LogReading::Kind::Checkbox:
      return fmt::format("checkbox {} = {}", label, reading.state);
    case LogReading::Kind::Selector:
      return fmt::format("selector {} = {}", label, reading.state);
    case LogReading::Kind::Button:
      return fmt::format("button {}", label);
  }
  return {};
}

}  // namespace

std::vector<std::string> listUi(Simulator& simulator) {
  Listing listing;
  const auto frame = [&] { simulator.drawView(listing); };
  // The last frame of a UI action may still show a selector's row list: list the next one.
  if (simulator.pendingUiActions() > 0) frame();
  int tries = UiDriver::kListingTries;
  std::vector<std::string> lines;
  for (const UiDriver::ListedWindow& listed :
       simulator.frames().driver().listWidgets(frame, tries)) {
    const std::string name = listed.window->Name;
    lines.push_back(fmt::format("window {}{}", text::quoted(name.substr(0, name.find("##"))),
                                listed.window->HasCloseButton ? " [close button]" : ""));
    for (const LogReading& reading : listed.widgets.found) lines.push_back("  " + entry(reading));
    if (listed.widgets.untried > 0) {
      lines.push_back(fmt::format("  {} more candidates not tried: a listing tries {} labels",
                                  listed.widgets.untried, UiDriver::kListingTries));
    }
  }
  return lines;
}

void addUiListCommand(Console& console, Simulator& simulator) {
  addHostCommand(console, "ui_list", "ui_list",
                 "draws a frame and lists its windows, check boxes, selectors and buttons",
                 [&console, &simulator](const std::vector<std::string>& args) {
                   requireUsage(args.empty());
                   for (const std::string& line : listUi(simulator)) console.reply(line);
                 });
}

}  // namespace sim
