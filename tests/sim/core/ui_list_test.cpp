// ui_list against the actions that take its labels: every widget it lists, pasted as listed
// into ui_click (or ui_select, with the row it shows), is found and works, with no error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/Simulator.h"
#include "core/UiList.h"
#include "text/Escape.h"
#include "uidriving/UiLogLines.h"

namespace {

// The action line that works the listed entry `entry` ("  button \"Greet\"", "  selector
// \"Greeting word\" = Hello"); empty for a window.
std::string actionFor(const std::string& entry) {
  const std::size_t kind = entry.find_first_not_of(' ');
  if (kind == 0) return {};
  const std::size_t label = entry.find(' ', kind) + 1;
  if (entry.compare(kind, 9, "selector ") == 0) {
    const std::size_t row = entry.rfind(" = ");
    return "ui_select " + entry.substr(label, row - label) + " " +
           text::quoted(entry.substr(row + 3));
  }
  const std::size_t state = entry.rfind(" = ");
  return "ui_click " +
         entry.substr(label, state == std::string::npos ? std::string::npos : state - label);
}

// A simulated host, whose commands include ui_list, the plug-in at `path` loaded.
struct ListingHost {
  explicit ListingHost(const std::string& path) { simulator.load(path); }
  bool run(const std::string& line) { return simulator.runLine(line); }

  std::ostringstream out;
  std::ostringstream err;
  sim::Simulator simulator{out, err, {}};
};

TEST(UiList, EveryListedLabelIsFoundByTheActionThatTakesIt) {
  for (const char* plugin : {SCOREWARP_PLUGIN_PATH, UI_LABELS_PLUGIN}) {
    ListingHost host(plugin);
    const std::vector<std::string> listed = sim::listUi(host.simulator);
    std::size_t widgets = 0;
    for (const std::string& entry : listed) {
      const std::string action = actionFor(entry);
      if (action.empty()) continue;
      ++widgets;
      EXPECT_TRUE(host.run(action)) << plugin;
      EXPECT_TRUE(host.run("frame")) << plugin << ": " << action;
    }
    EXPECT_GE(widgets, 3u) << plugin;
    // The fixture logs each click and pick: one per widget, none taken by another.
    if (std::string(plugin) == UI_LABELS_PLUGIN) {
      std::istringstream out(host.out.str());
      std::size_t taken = 0;
      for (std::string line; std::getline(out, line);) {
        taken += line.starts_with("clicked ") || line.starts_with("toggled ") ||
                 line.starts_with("picked ");
      }
      EXPECT_EQ(taken, widgets) << host.out.str();
    }
    EXPECT_EQ(host.err.str(), "") << plugin;
  }
}

// Sets the hostile plug-in's faults: it reads them at each call.
void setHostileFaults(const char* faults) {
#if defined(_WIN32)
  _putenv_s("HOSTILE", faults);
#else
  setenv("HOSTILE", faults, 1);
#endif
}

// A panel of 2,000 buttons, one a line, is listed whole; 2,000 in one row read as some two
// million labels, more than a listing tries: it lists what it found and says how many places
// of the log it left untried, at no cost of memory past the log's own.
TEST(UiList, APanelOfThousandsOfButtonsIsListedWholeOrTheUntriedAreCounted) {
  const struct {
    const char* faults;
    std::size_t listed;
    const char* last;  // the listing's last line
  } cases[] = {
      {"buttons@drawSettings", 2000, "  button \"b1999\""},
      {"buttonrow@drawSettings", 2,
       "  1998 more candidates not tried: a listing tries 4096 labels"},
  };
  for (const auto& c : cases) {
    setHostileFaults(c.faults);
    ListingHost host(HOSTILE_PLUGIN);
    const std::vector<std::string> listed = sim::listUi(host.simulator);
    setHostileFaults("");
    ASSERT_FALSE(listed.empty()) << c.faults;
    const std::size_t buttons = std::count_if(listed.begin(), listed.end(), [](const auto& line) {
      return line.starts_with("  button \"b");
    });
    EXPECT_EQ(buttons, c.listed) << c.faults;
    EXPECT_EQ(listed.back(), c.last) << c.faults;
    EXPECT_EQ(host.err.str(), "") << c.faults;
  }
}

struct LineCase {
  std::string line;
  sim::LogReading::Kind kind;
  std::string label;
  std::string state;
};

// The log's grammar, as Dear ImGui writes each widget: among the readings of a line is the
// widget's own, label and state exact (a candidate the frames then confirm).
TEST(UiList, ALoggedLineReadsAsTheWidgetsItShows) {
  using Kind = sim::LogReading::Kind;
  const LineCase cases[] = {
      {"[ Greet ]", Kind::Button, "Greet", ""},
      {"[ Greet ] [ Wave twice ]", Kind::Button, "Wave twice", ""},
      {"[ Greet ] [ Wave twice ]", Kind::Button, "Greet", ""},
      {"[x] Enable plugin", Kind::Checkbox, "Enable plugin", "on"},
      {"[ ] Enable plugin [ Go ]", Kind::Checkbox, "Enable plugin", "off"},
      {"[~] Some", Kind::Checkbox, "Some", "mixed"},
      {"{ F9 } Select key binding", Kind::Selector, "Select key binding", "F9"},
      {"{ Good day } Greeting word", Kind::Selector, "Greeting word", "Good day"},
      {"{ } Greeting word", Kind::Selector, "Greeting word", ""},
      {"    [ Indented ]", Kind::Button, "Indented", ""},
  };
  for (const LineCase& c : cases) {
    const std::vector<sim::LogReading> readings = sim::readLogLine(c.line);
    const bool found = std::any_of(readings.begin(), readings.end(), [&](const auto& r) {
      return r.kind == c.kind && r.label == c.label && r.state == c.state;
    });
    EXPECT_TRUE(found) << c.line << " lacks " << c.label;
  }
  // Text without the marks of a widget reads as none.
  for (const std::string line : {"Plugin loaded", "[x]no space", "a[ b ]", "{ unclosed"}) {
    EXPECT_TRUE(sim::readLogLine(line).empty()) << line;
  }
}

}  // namespace
