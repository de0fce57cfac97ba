// The host's view rendered without a display: real properties of the PNG files it writes, and
// the live window once under a virtual display.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Assertions.h"
#include "GlfwKeys.h"
#include "Xvfb.h"
#include "console/Keys.h"
#include "core/Simulator.h"
#include "game/Game.h"
#include "view/View.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

using sim::test::haveXvfb;
using sim::test::runUnderXvfb;

namespace fs = std::filesystem;

// A rectangle of the image, half-open: [x0, x1) x [y0, y1).
struct Box {
  // The far edges x1 and y1 are the first column and row outside, so a width is a plain
  // difference: the box {805, 25, 1275, 165} is 470 wide and 140 high.
  int x0, y0, x1, y1;
  // Halving the half-open edges gives the true centre, in pixel edges rather than pixel indices:
  // one pixel at x 10 has the edges 10 and 11 and its middle at 10.5.
  float midX() const { return static_cast<float>(x0 + x1) / 2.0f; }
  float midY() const { return static_cast<float>(y0 + y1) / 2.0f; }
};

// The host's layout: the arena's field left of x 745 (its height strip beyond), the settings
// window's panel at the top of the right column, the plug-in's window below it, the console
// pane along the bottom.
constexpr Box kField{0, 20, 745, 515};
// These boxes are pixel positions in the 1280x720 picture. They must move with the host's layout,
// or the tests count pixels in the wrong window.
constexpr Box kPanel{805, 25, 1275, 165};
constexpr Box kPluginWindow{805, 306, 1275, 514};

// A decoded picture, rows from the top, with three bytes a pixel whatever the file stored. The
// default object is 0x0 and holds none of the boxes used here, so after a failed decode searches
// find nothing and comparisons answer false.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 0;  // as stored in the file
  std::vector<unsigned char> rgb;

  // With a width of 1280, the pixel (805, 25) starts at byte (25 * 1280 + 805) * 3 = 98415.
  const unsigned char* at(int x, int y) const { return &rgb[(y * width + x) * 3]; }
  // Pixels of the box for which `keep(r, g, b)` holds.
  template <typename Keep>
  std::vector<std::pair<int, int>> find(Box box, Keep keep) const {
    std::vector<std::pair<int, int>> found;
    // A box reaching past the picture gives an empty result rather than a read outside `rgb`.
    if (!holds(box)) return found;
    for (int y = box.y0; y < box.y1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        const unsigned char* p = at(x, y);
        if (keep(p[0], p[1], p[2])) found.emplace_back(x, y);
      }
    }
    return found;
  }
  // Compares the far edges only; the near ones must not be negative.
  bool holds(Box box) const { return box.x1 <= width && box.y1 <= height; }
  bool sameIn(const Image& other, Box box) const {
    if (!holds(box) || !other.holds(box)) return false;
    for (int y = box.y0; y < box.y1; ++y) {
      // Compares one row of the box at a time: at(box.x1, y) is the address just past the row's
      // last pixel, so it serves as the end of the range.
      if (!std::equal(at(box.x0, y), at(box.x1, y), other.at(box.x0, y))) return false;
    }
    return true;
  }
};

// Text is drawn in near-white; no fill of the host's windows is that bright.
bool textPixel(int r, int g, int b) { return r > 180 && g > 180 && b > 180; }
// The ball's fill colour.
bool ballPixel(int r, int g, int b) { return r == 250 && g == 250 && b == 250; }
// An exact match, so field lines and blended edge pixels do not count as grass.
bool grassPixel(int r, int g, int b) { return r == 38 && g == 92 && b == 52; }

// Reads in binary, because renders are compared byte for byte. A file that cannot be opened reads
// as an empty string, which decode then reports as a failure.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image decode(const std::string& png) {
  Image image;
  // The last argument has stb_image deliver RGB whatever the file holds, while `channels` still
  // receives the file's own count; that is how a stored alpha channel would be noticed.
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                static_cast<int>(png.size()), &image.width,
                                                &image.height, &image.channels, 3);
  if (pixels == nullptr) {
    ADD_FAILURE() << "not a PNG that can be read";
    return {};
  }
  // Copies the pixels so that stb_image's buffer can be freed here and the Image owns its bytes.
  image.rgb.assign(pixels, pixels + image.width * image.height * 3);
  stbi_image_free(pixels);
  return image;
}

// A file of this test process's own: ctest runs the tests as parallel processes.
fs::path scratch(const std::string& name) {
  return fs::path(testing::TempDir()) /
         ("view_test_" + std::to_string(getpid()) + "_" + name + ".png");
}

// Runs `lines` in a fresh host with the plug-in loaded, then `sim_screenshot`; the PNG's bytes.
std::string render(const std::vector<std::string>& lines) {
  // Each call starts from a new host, so no scene carries over into the next and a list of lines
  // must set up all it needs. The checks are EXPECT because gtest's ASSERT cannot be used in a
  // function that returns a value.
  testhost::LoadedSimulator host(sim::attachView);
  for (const std::string& line : lines) EXPECT_TRUE(host.run(line));
  const fs::path file = scratch("render");
  EXPECT_TRUE(host.run("sim_screenshot " + file.string()));
  return readFile(file);
}

// The field's grass, found in the picture: its bounds and the game units a pixel spans.
struct Field {
  Box grass;
  float unitsPerPixel;
  float centreX() const { return grass.midX(); }
  float centreY() const { return grass.midY(); }
};

// Takes the smallest box around all grass pixels and sets its width equal to the field's full
// length in game units. Without any grass the width comes out as zero or negative, so callers
// check it before using the scale.
Field findField(const Image& image) {
  const auto grass = image.find(kField, grassPixel);
  // Starts inside out, so the first pixel found sets all four edges; the + 1 below keeps the far
  // edges exclusive.
  Box box{image.width, image.height, 0, 0};
  for (auto [x, y] : grass) {
    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
           std::max(box.y1, y + 1)};
  }
  return {box, 2.0f * sim::arena::kHalfLength / static_cast<float>(box.x1 - box.x0)};
}

// The smallest box around the pixels: the single pixel (10, 20) gives {10, 20, 11, 21}. An empty
// list leaves x1 at -1, which a caller can test, and a middle so far off that no position check
// passes.
Box bounds(const std::vector<std::pair<int, int>>& pixels) {
  Box box{1 << 30, 1 << 30, -1, -1};
  for (auto [x, y] : pixels) {
    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
           std::max(box.y1, y + 1)};
  }
  return box;
}

const std::vector<std::string> kEnabled = {"plugin_enabled 1", "frame"};
const std::vector<std::string> kScorewarped = {"plugin_enabled 1", "press Zero", "frame"};

TEST(HostView, AScreenshotIsAnOpaqueRgbPngOfTheHostsDisplay) {
  const std::string png = render(kEnabled);
  // The 8-byte PNG signature and the 25-byte IHDR chunk make 33 bytes. The check must stop the
  // test when it fails, since bytes 24 and 25 are read below.
  ASSERT_GT(png.size(), 33u);
  // The signature's first byte is not a letter, so the name starts at index 1.
  EXPECT_EQ(png.substr(1, 3), "PNG") << "not a PNG file";
  // IHDR: bit depth 8, colour type 2 (RGB, no alpha).
  EXPECT_EQ(png[24], 8) << "not 8 bits a channel";
  EXPECT_EQ(png[25], 2) << "not opaque RGB";
  const Image image = decode(png);
  EXPECT_EQ(image.width, 1280) << "wrong width";
  EXPECT_EQ(image.height, 720) << "wrong height";
  EXPECT_EQ(image.channels, 3) << "the file stores other than three channels";
}

TEST(HostView, ThePanelShowsTextAndAClosedWindowShowsNone) {
  const Image closed = decode(render(kEnabled));
  EXPECT_GT(closed.find(kPanel, textPixel).size(), 500u) << "the settings panel shows no text";
  // Not one bright pixel is allowed here, so this box must stay clear of the text of every other
  // window.
  EXPECT_TRUE(closed.find(kPluginWindow, textPixel).empty())
      << "the plug-in's closed window is drawn";

  const Image open = decode(render({"togglemenu Scorewarp_Plugin", "frame"}));
  EXPECT_GT(open.find(kPluginWindow, textPixel).size(), 50u)
      << "the plug-in's open window shows no title";
}

TEST(HostView, TheBallIsOnTheCentreSpotBeforeAScorewarpAndInTheGoalMouthAfter) {
  const Image before = decode(render(kEnabled));
  const Field field = findField(before);
  // Stops here when the grass is missing or small, as the centre and scale taken from it would
  // mean nothing.
  ASSERT_GT(field.grass.x1 - field.grass.x0, 400) << "the field is not drawn";
  // Needs no check for a missing ball: the middle of an empty result is hundreds of millions of
  // pixels away and fails both lines below.
  const Box ball = bounds(before.find(kField, ballPixel));
  EXPECT_NEAR(ball.midX(), field.centreX(), 1.5f) << "ball off the centre spot";
  EXPECT_NEAR(ball.midY(), field.centreY(), 1.5f) << "ball off the centre spot";

  const Image after = decode(render(kScorewarped));
  const Box shot = bounds(after.find(kField, ballPixel));
  // An empty result has x1 at -1.
  ASSERT_GE(shot.x1, 0) << "no ball drawn after the scorewarp";
  // Goal 1's mouth: on its goal line (the grass's right edge, under the line drawn on it),
  // within its posts.
  const float mouthHalf = sim::arena::kGoalHalfWidth / field.unitsPerPixel;
  // Half the drawn width, in pixels, measured from the picture rather than taken from the game.
  const float ballRadius = static_cast<float>(shot.x1 - shot.x0) / 2.0f;
  // The field was measured in the earlier picture, so this relies on both pictures drawing it in
  // the same place.
  EXPECT_NEAR(shot.midX(), static_cast<float>(field.grass.x1), 3.0f) << "ball not on goal 1's line";
  // Holds the ball's edge a radius inside the post, less one pixel for rounding. With the centre
  // at 267, a half mouth of 60 and a radius of 5, the top edge may not lie above 211 nor the
  // bottom edge below 323.
  EXPECT_GE(static_cast<float>(shot.y0), field.centreY() - mouthHalf + ballRadius - 1.0f)
      << "ball outside the posts";
  EXPECT_LE(static_cast<float>(shot.y1), field.centreY() + mouthHalf - ballRadius + 1.0f)
      << "ball outside the posts";
}

TEST(HostView, AGoalIsMarkedOnceTheShotHasGoneIn) {
  auto marked = [](int r, int g, int b) { return r == 255 && g == 230 && b == 60; };
  EXPECT_TRUE(decode(render(kScorewarped)).find(kField, marked).empty())
      << "a goal is marked before the ball is in";
  // The whole script is repeated with one more line, because render never continues an earlier
  // scene.
  std::vector<std::string> scored = kScorewarped;
  scored.push_back("sim_run 1");
  EXPECT_GT(decode(render(scored)).find(kField, marked).size(), 500u) << "the goal is unmarked";
}

TEST(HostView, TheSameSceneRendersTheSameBytesAndAnotherDiffersWhereItShould) {
  const std::string first = render(kScorewarped);
  // Compares whole files from two separate hosts, so anything in the picture or its encoding that
  // varied from run to run would show.
  EXPECT_EQ(first, render(kScorewarped)) << "two renders of one scene differ";

  const Image before = decode(render(kEnabled));
  const Image after = decode(first);
  EXPECT_FALSE(before.sameIn(after, kField)) << "the scorewarp left the arena as it was";
  // Guards the other direction: the difference found in the field must not come from a picture
  // that changes everywhere.
  EXPECT_TRUE(before.sameIn(after, kPanel)) << "the scorewarp changed the settings panel";
}

TEST(HostView, DrawingTheViewLeavesTheGameAndTheConsoleAsTheyWere) {
  testhost::LoadedSimulator host(sim::attachView);
  ASSERT_TRUE(host.run("plugin_enabled 1"));
  ASSERT_TRUE(host.run("press Zero"));  // the ball in flight: the arena steps its path
  // A copy, so that it keeps the values from before the screenshot. They are compared exactly
  // below, as even one small step of the ball would be a change.
  const sim::Actor ball = host.simulator.game().balls.front();
  const std::string printed = host.out.str();
  ASSERT_TRUE(host.run("sim_screenshot " + scratch("state").string()));
  const sim::Actor now = host.simulator.game().balls.front();
  EXPECT_TRUE(now.location == ball.location && now.velocity == ball.velocity)
      << "drawing the arena moved the ball";
  // Must come before the next command, which prints to the same stream.
  EXPECT_EQ(host.out.str(), printed) << "drawing the view printed on the console";
  ASSERT_TRUE(host.run("plugin_enabled"));
  EXPECT_NE(host.out.str().find("plugin_enabled = 1"), std::string::npos)
      << "the console's output no longer reaches its stream";
}

TEST(HostView, AScreenshotThatCannotBeWrittenIsRefusedBeforeAnyFrame) {
  testhost::LoadedSimulator host(sim::attachView);
  // Queues a click without drawing. The next frame would use it up, so the count of 1 at the end
  // shows that none ran.
  ASSERT_TRUE(host.run("ui_click \"Enable plugin\""));
  EXPECT_FALSE(host.run("sim_screenshot /no/such/directory/x.png"))
      << "an unwritable file was accepted";
  EXPECT_NE(host.err.str().find("cannot write \"/no/such/directory/x.png\""), std::string::npos)
      << host.err.str();
  EXPECT_EQ(host.simulator.pendingUiActions(), 1u) << "the refused screenshot drew a frame";
}

// The view's commands are the host's own: what a wrong line shows is the usage `help` shows.
TEST(HostView, TheViewsCommandsRefuseWrongArgumentsWithTheUsageHelpShows) {
  testhost::LoadedSimulator host(sim::attachView);
  struct {
    std::string line;
    std::string usage;
  } cases[] = {
      {"sim_screenshot", "sim_screenshot FILE"},
      {"sim_screenshot a.png b.png", "sim_screenshot FILE"},
      {"ui_list all", "ui_list"},
  };
  for (const auto& c : cases) {
    // Both streams collect across commands; they are emptied so that each comparison sees one
    // command's output alone.
    host.err.str({});
    EXPECT_FALSE(host.run(c.line)) << c.line << " ran";
    EXPECT_EQ(host.err.str(), "scorewarp-sim: usage: " + c.usage + "\n") << c.line;
    host.out.str({});
    // Cuts the line at its first space: "ui_list all" asks for help on "ui_list". Without a space,
    // find returns npos and substr keeps the whole line.
    ASSERT_TRUE(host.run("help " + c.line.substr(0, c.line.find(' '))));
    EXPECT_TRUE(host.out.str().starts_with("sim: " + c.usage + " - ")) << host.out.str();
  }
}

// An empty folder of this test process's own.
fs::path scratchFolder(const std::string& name) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("view_test_" + std::to_string(getpid()) + "_" + name);
  // A folder may remain from an earlier process that had the same id, and its files would upset
  // the counts of entries.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Counts direct entries only; a symbolic link counts as one itself.
std::ptrdiff_t entries(const fs::path& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// The picture goes to its file by a rename once it is whole: a frame that never ends (the
// plug-in ends the process in its panel) leaves the picture that was there, and nothing beside.
TEST(HostView, AScreenshotWhoseFrameNeverEndsLeavesTheFileAsItWas) {
  const fs::path folder = scratchFolder("unfinished");
  const fs::path file = folder / "shot.png";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the command starts.
  std::ofstream(file) << "the picture before";
  // The host runs as a process of its own because the plug-in ends it, which would otherwise end
  // the tests too. Only the exit status and the folder are left to judge by.
  const std::string command = "HOSTILE=exit0@drawSettings " + std::string(SCOREWARP_SIM_PATH) +
                              " -c 'sim_screenshot " + file.string() + "' " + HOSTILE_PLUGIN_PATH +
                              " > /dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0) << "the plug-in's exit went unreported";
  EXPECT_EQ(readFile(file), "the picture before");
  EXPECT_EQ(entries(folder), 1) << "a file was left beside the picture";
  fs::remove_all(folder);
}

TEST(HostView, AScreenshotReplacesTheFileWholeKeepingItsPermissionsAndLinks) {
  const fs::path folder = scratchFolder("replaced");
  const fs::path file = folder / "shot.png";
  const fs::path link = folder / "link.png";
  std::ofstream(file) << "the picture before";
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(file, mode);
  fs::create_symlink("shot.png", link);
  // A link to no file yet: the file is made where it points.
  const fs::path dangling = folder / "dangling.png";
  fs::create_symlink("new.png", dangling);
  {
    testhost::LoadedSimulator host(sim::attachView);
    EXPECT_TRUE(host.run("sim_screenshot " + link.string()));
    EXPECT_TRUE(host.run("sim_screenshot " + dangling.string()));
  }
  EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced, not the file it names";
  EXPECT_TRUE(fs::is_symlink(dangling)) << "the link to no file was replaced by one";
  EXPECT_EQ(decode(readFile(file)).width, 1280);
  EXPECT_EQ(decode(readFile(folder / "new.png")).width, 1280);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, mode);
  EXPECT_EQ(entries(folder), 4) << "a file was left beside the picture";
  fs::remove_all(folder);
}

TEST(LiveWindow, KeysReachTheHostUnderTheHostsKeyNames) {
  const std::pair<int, std::string> rows[] = {
      {GLFW_KEY_0, "Zero"},         {GLFW_KEY_9, "Nine"},
      {GLFW_KEY_F9, "F9"},          {GLFW_KEY_KP_0, "NumPadZero"},
      {GLFW_KEY_KP_1, "NumPadOne"}, {GLFW_KEY_A, "A"},
      {GLFW_KEY_SPACE, "SpaceBar"}, {GLFW_KEY_GRAVE_ACCENT, "Tilde"}};
  for (const auto& [key, name] : rows) {
    const char* found = sim::hostKeyName(key);
    // A key without a host name gives null, from which no std::string may be built, hence the
    // placeholder.
    EXPECT_EQ(found ? std::string(found) : "(none)", name) << "key " << key << " misnamed";
  }
  // Walks every number up to the last key, including those GLFW gives to no key; a null name is
  // skipped, while any name given must be one that the host knows.
  for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
    if (const char* name = sim::hostKeyName(key)) {
      EXPECT_TRUE(sim::isKeyName(name)) << name << " is no host key name; its bind never fires";
    }
  }
  for (int button = 0; button <= GLFW_MOUSE_BUTTON_LAST; ++button) {
    if (const char* name = sim::hostMouseButtonName(button)) {
      EXPECT_TRUE(sim::isKeyName(name)) << name << " is no host key name";
    }
  }
}

// Runs the live window under Xvfb: a short script, then the window's own screenshot.
TEST(LiveWindow, UnderAVirtualDisplayItPlaysAScriptAndShowsThePanel) {
  if (!haveXvfb()) {
    GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth); the live window is untested";
  }
  const fs::path script = scratch("live_window").replace_extension(".sim");
  std::ofstream(script) << "plugin_enabled 1\npress Zero\ntogglemenu Scorewarp_Plugin\n";
  const fs::path shot = scratch("live");
  fs::remove(shot);
  const std::string command = std::string(SCOREWARP_SIM_PATH) + " -f " + script.string() +
                              " --window --screenshot " + shot.string() + " " +
                              SCOREWARP_PLUGIN_PATH + " > /dev/null";
  ASSERT_EQ(runUnderXvfb(command, scratch("live_window").replace_extension(".status").string()), 0)
      << "the live window did not exit 0: " << command;
  const Image image = decode(readFile(shot));
  ASSERT_EQ(image.width, 1280) << "the window wrote no screenshot";
  EXPECT_GT(image.find(kPanel, textPixel).size(), 500u) << "the window shows no panel";
  EXPECT_GT(image.find(kPluginWindow, textPixel).size(), 50u) << "the opened window is missing";
  EXPECT_FALSE(image.find(kField, grassPixel).empty()) << "the window shows no arena";
}

}  // namespace
