// scorewarp-sim --watch as a child process reading its lines from a pipe: the plug-in's file is
// rebuilt under it (rewritten in place, or replaced by a rename), broken builds among them, and
// the host reloads the good ones while it waits for the next line, keeping what it keeps.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "HostChild.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The host with --watch on `plugin`, its standard streams pipes of this test.
hosttest::Setup watching(const fs::path& plugin,
                         std::vector<std::pair<std::string, std::string>> env = {}) {
  return {.args = {"--watch"}, .env = std::move(env), .plugin = plugin.string()};
}

// How a build puts its new file at the plug-in's path.
enum class Rebuild { InPlace, ByRename };

class WatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("scorewarp-watch-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    plugin = folder_ / "Plugin.so";
    fs::copy_file(SCOREWARP_PLUGIN, plugin);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes `bytes` at the plug-in's path as a build would.
  void build(const std::string& bytes, Rebuild how) const {
    const fs::path target = how == Rebuild::InPlace ? plugin : folder_ / "Plugin.so.tmp";
    std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
    if (how == Rebuild::ByRename) fs::rename(target, plugin);
  }

  // Sets the plug-in's variable and binds a key, as a session would before a rebuild.
  static void makeState(hosttest::Child& host) {
    ASSERT_TRUE(host.write("plugin_bind One\nbind F1 \"scorewarp\"\necho ready\n"));
    ASSERT_TRUE(host.waitForOutput("sim: ready\n")) << host.out << host.err;
  }
  // The variable and the bind are as makeState left them.
  static void expectState(hosttest::Child& host) {
    ASSERT_TRUE(host.write("plugin_bind\nbinds\n"));
    EXPECT_TRUE(host.waitForOutput("sim: plugin_bind = One\n")) << host.out;
    EXPECT_TRUE(host.waitForOutput("sim: bind \"F1\" \"scorewarp\"\n")) << host.out;
  }

  fs::path plugin;

 protected:
  fs::path folder_;
};

TEST_F(WatchTest, ARebuildInPlaceOrByRenameReloadsKeepingVariablesAndBinds) {
  const std::string good = contents(SCOREWARP_PLUGIN);
  hosttest::Child host(watching(plugin));
  makeState(host);
  for (Rebuild how : {Rebuild::InPlace, Rebuild::ByRename}) {
    SCOPED_TRACE(how == Rebuild::InPlace ? "in place" : "by rename");
    build(good, how);
    // The plug-in's own: its two keys bound again to the same lines, not the user's F1.
    ASSERT_TRUE(host.waitForOutput("sim: \"" + plugin.string() +
                                   "\" changed: reloaded, its 3 variable(s) and 2 bind(s) kept\n"))
        << host.out << host.err;
    expectState(host);
  }
  EXPECT_EQ(host.status(), 0) << host.err;
  EXPECT_EQ(host.err, "");
}

TEST_F(WatchTest, ABrokenBuildKeepsTheRunningVersionAndTheNextGoodOneIsLoaded) {
  const std::string good = contents(SCOREWARP_PLUGIN);
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> reasons;  // the refusal names one of them
  } cases[] = {
      {"a text file", "not a library\n", {"not a loadable library"}},
      // Cut after its headers, inside what they say is to be mapped (the debug information at
      // the end of a file may hold a third of it): a crash while mapping it, or a refusal of
      // the dynamic loader, by the library's layout.
      {"a truncated library",
       good.substr(0, 8192),
       {"crashed in library constructors", "not a loadable library"}},
      {"onLoad throws", contents(ONLOAD_THROWS_PLUGIN), {"onLoad failed: it threw"}},
      {"onLoad crashes", contents(ONLOAD_CRASHES_PLUGIN), {"crashed in onLoad: SIGSEGV"}},
  };
  hosttest::Child host(watching(plugin));
  makeState(host);
  const std::string refused = "scorewarp-sim: \"" + plugin.string() +
                              "\" changed: not reloaded, the running version stays: ";
  for (const auto& broken : cases) {
    SCOPED_TRACE(broken.what);
    build(broken.bytes, Rebuild::ByRename);
    ASSERT_TRUE(host.waitForError(refused)) << host.err;
    ASSERT_TRUE(host.waitForError("\n")) << host.err;
    const std::string line = host.err.substr(host.err.rfind(refused));
    EXPECT_TRUE(std::any_of(
        broken.reasons.begin(), broken.reasons.end(),
        [&](const std::string& reason) { return line.find(reason) != std::string::npos; }))
        << line;
    // The running version still answers.
    expectState(host);
    build(good, Rebuild::InPlace);
    ASSERT_TRUE(host.waitForOutput("changed: reloaded")) << host.out << host.err;
    expectState(host);
  }
  EXPECT_EQ(host.status(), 0) << host.err;
}

// The trial's copy of a file that crashed the trial before the copy could be removed (in the
// library's constructors, while the loader maps it) is removed all the same: the temporary
// folder holds nothing of the host's once the refusals are said.
TEST_F(WatchTest, ATrialThatCrashesLeavesNoCopyInTheTemporaryFolder) {
  const fs::path temporary = folder_ / "tmp";
  fs::create_directories(temporary);
  hosttest::Child host(
      watching(plugin, {{"TMPDIR", temporary.string()}, {"HOSTILE", "segv@constructor"}}));
  makeState(host);
  const std::string refused = "scorewarp-sim: \"" + plugin.string() +
                              "\" changed: not reloaded, the running version stays: ";
  for (const std::string& bytes :
       {contents(HOSTILE_PLUGIN), contents(SCOREWARP_PLUGIN).substr(0, 8192)}) {
    build(bytes, Rebuild::ByRename);
    ASSERT_TRUE(host.waitForError(refused)) << host.err;
  }
  expectState(host);
  EXPECT_EQ(host.status(), 0) << host.err;
  EXPECT_NE(host.err.find("crashed in library constructors: SIGSEGV"), std::string::npos)
      << host.err;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temporary)) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{});
}

// A stop signal while a new file is tried (its onLoad hangs in the trial's child) ends the run
// with the run's own line: the trial is not waited out to its time limit, and no refusal is said
// for a file that was not tried to its end.
TEST_F(WatchTest, AStopSignalWhileANewFileIsTriedEndsTheRunWithoutWaitingTheTrialOut) {
  hosttest::Child host(watching(plugin, {{"HOSTILE", "hang@onLoad"}}));
  makeState(host);
  build(contents(HOSTILE_PLUGIN), Rebuild::ByRename);
  // Past the settle time, well inside the trial's time limit of seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  host.signal(SIGTERM);
  EXPECT_EQ(host.status(), 128 + SIGTERM) << host.err;
  EXPECT_EQ(host.err.find("not reloaded"), std::string::npos) << host.err;
  EXPECT_NE(host.err.find("stopped by SIGTERM"), std::string::npos) << host.err;
}

// A plug-in loaded again after an unload took its file as it was then: the watch reloads it
// for the builds after that load, not once more for the one it loaded.
TEST_F(WatchTest, APluginLoadedAgainAfterAnUnloadIsNotReloadedForTheFileItLoaded) {
  const std::string good = contents(SCOREWARP_PLUGIN);
  hosttest::Child host(watching(plugin));
  ASSERT_TRUE(host.write("plugin unload ScorewarpPlugin\necho unloaded\n"));
  ASSERT_TRUE(host.waitForOutput("sim: unloaded\n")) << host.out << host.err;
  build(good, Rebuild::ByRename);
  ASSERT_TRUE(host.write("plugin load \"" + plugin.string() + "\"\necho loaded\n"));
  ASSERT_TRUE(host.waitForOutput("sim: loaded\n")) << host.out << host.err;
  // Time for a reload of the file that load took to show (past the settle time): none comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_TRUE(host.write("echo waited\n"));
  ASSERT_TRUE(host.waitForOutput("sim: waited\n")) << host.out << host.err;
  EXPECT_EQ(host.out.find("changed: reloaded"), std::string::npos) << host.out;
  // The next build is reloaded.
  build(good, Rebuild::InPlace);
  ASSERT_TRUE(host.waitForOutput("changed: reloaded")) << host.out << host.err;
  EXPECT_EQ(host.status(), 0) << host.err;
}

// A build that writes new bytes of the same size in place and sets the modification time back
// (`cp -p`, `touch -r`) is seen: the new version is the one loaded.
TEST_F(WatchTest, ARewriteWhoseModificationTimeIsSetBackIsReloaded) {
  std::string changed = contents(SCOREWARP_PLUGIN);
  // Its display name, which the reload's load line names, wherever the file holds it.
  std::size_t at = changed.find("Scorewarp Plugin");
  ASSERT_NE(at, std::string::npos);
  for (; at != std::string::npos; at = changed.find("Scorewarp Plugin", at)) {
    changed.replace(at, 16, "Scorewarp PLUGIN");
  }
  hosttest::Child host(watching(plugin));
  makeState(host);
  const fs::file_time_type before = fs::last_write_time(plugin);
  build(changed, Rebuild::InPlace);
  fs::last_write_time(plugin, before);
  ASSERT_TRUE(host.waitForOutput("sim: loaded Scorewarp PLUGIN")) << host.out << host.err;
  ASSERT_TRUE(host.waitForOutput("changed: reloaded")) << host.out << host.err;
  expectState(host);
  EXPECT_EQ(host.status(), 0) << host.err;
}

// The variables a reload says it kept are those the new version registers again: a build that
// no longer registers them (here another plug-in altogether) keeps none of them as its own.
TEST_F(WatchTest, TheVariablesCountedAsKeptAreThoseTheNewVersionRegistersAgain) {
  hosttest::Child host(watching(plugin));
  makeState(host);
  const std::string reloaded = "sim: \"" + plugin.string() + "\" changed: reloaded, its ";
  const struct {
    const char* what;
    const char* file;
    const char* kept;
  } builds[] = {
      {"another plug-in", HOSTILE_PLUGIN, "0 variable(s)"},
      {"back again", SCOREWARP_PLUGIN, "0 variable(s)"},
      {"the same again", SCOREWARP_PLUGIN, "3 variable(s) and 2 bind(s) kept\n"},
  };
  for (const auto& rebuilt : builds) {
    SCOPED_TRACE(rebuilt.what);
    build(contents(rebuilt.file), Rebuild::ByRename);
    ASSERT_TRUE(host.waitForOutput(reloaded)) << host.out << host.err;
    ASSERT_TRUE(host.waitForOutput("\n")) << host.out;
    const std::string line = host.out.substr(host.out.rfind(reloaded) + reloaded.size());
    EXPECT_EQ(line.rfind(rebuilt.kept, 0), 0u) << line;
  }
  expectState(host);
  EXPECT_EQ(host.status(), 0) << host.err;
}

// A plug-in loaded under --watch whose constructors crash or exit ends the host inside the open
// of its copy: the copy is removed all the same.
TEST_F(WatchTest, AHostEndedByAPluginsConstructorsLeavesNoCopyInTheTemporaryFolder) {
  const fs::path temporary = folder_ / "tmp";
  fs::create_directories(temporary);
  for (const std::string fault : {"segv@constructor", "exit5@constructor"}) {
    SCOPED_TRACE(fault);
    // Under the sanitizers their own handler reports the crash, not the host's.
    if (SCOREWARP_SANITIZED && fault.starts_with("segv")) continue;
    hosttest::Child host(watching(plugin, {{"TMPDIR", temporary.string()}, {"HOSTILE", fault}}));
    ASSERT_TRUE(host.write(std::string("plugin load \"") + HOSTILE_PLUGIN + "\"\n"));
    EXPECT_EQ(host.status(), 3) << host.err;
    EXPECT_NE(host.err.find("in library constructors"), std::string::npos) << host.err;
    EXPECT_TRUE(fs::is_empty(temporary)) << fs::directory_iterator(temporary)->path();
  }
}

}  // namespace
