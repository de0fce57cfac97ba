// A crashed check names where in the plug-in it crashed: the plug-in's frames, innermost first,
// under its line in the text report, as an array in JSON and in the JUnit failure's text.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimRun.h"

namespace {

using sim_run::runSim;

// "hostile.cpp:N" for the fixture's line that holds `marker`, found in its source, so that the
// test does not break when the fixture is edited.
std::string markedLine(const std::string& marker) {
  std::ifstream source(HOSTILE_SOURCE);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find(marker) != std::string::npos) return "hostile.cpp:" + std::to_string(number);
  }
  return "no line marked " + marker;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CheckCrashFrames, ACrashNamesThePluginsFunctionFileAndLineInEveryReport) {
#if !defined(SCOREWARP_HAVE_CRASH_FRAMES)
  GTEST_SKIP() << "built without libdw: a crash names no frames";
#endif
  const std::string where = markedLine("crash frames marker");
  const std::string junit = ::testing::TempDir() + "crash_frames_" + std::to_string(getpid());
  const struct Case {
    const char* name;
    std::vector<std::string> options;
    // The first frame as the report writes it, up to the function's name.
    const char* firstFrame;
  } cases[] = {
      {"text", {}, "(segmentation fault)\n    at (anonymous namespace)::doFault("},
      {"json", {"--json"}, "\"frames\": [\"(anonymous namespace)::doFault("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--check", "--only=commands", "--junit=" + junit};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.emplace_back(HOSTILE_PLUGIN);
    const sim_run::SimRun run = runSim(args, "segv@command");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const std::size_t first = run.out.find(c.firstFrame);
    ASSERT_NE(first, std::string::npos) << run.out;
    // The innermost frame is the faulting line's, with its offset in the library.
    const std::string frame = run.out.substr(first, run.out.find('\n', first + 30) - first);
    EXPECT_NE(frame.find(where + " (hostile.so+0x"), std::string::npos) << frame;
    // The caller follows it.
    EXPECT_NE(run.out.find("(anonymous namespace)::faultIn(", first), std::string::npos) << run.out;
    const std::string xml = readAll(junit);
    EXPECT_NE(xml.find("(segmentation fault)\n    at (anonymous namespace)::doFault("),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(where + " (hostile.so+0x"), std::string::npos) << xml;
    unlink(junit.c_str());
  }
}

// The host's own crash report, on a library as built, without its debug information and
// stripped of its symbol table: the frames keep what the library still says.
TEST(CheckCrashFrames, TheHostsCrashReportNamesWhatTheLibraryStillSays) {
#if !defined(SCOREWARP_HAVE_CRASH_FRAMES) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no crash frames in this build (without libdw, or the sanitizers report)";
#endif
  const std::string where = markedLine("crash frames marker");
  const std::string base = ::testing::TempDir() + "frames_" + std::to_string(getpid());
  const struct Case {
    const char* name;
    const char* objcopy;  // how the copy is stripped; none: the library as built
    std::string firstFrame;
  } cases[] = {
      {"as built", nullptr, "    at (anonymous namespace)::doFault("},
      {"no debug information", "--strip-debug", "    at (anonymous namespace)::doFault("},
      {"no symbols", "--strip-all", "    at hostile.so+0x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = base + "_" + std::to_string(&c - cases);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string library = dir + "/hostile.so";
    const std::string strip = std::string(OBJCOPY) + " " + (c.objcopy ? c.objcopy : "") + " " +
                              HOSTILE_PLUGIN + " " + library;
    ASSERT_EQ(std::system(strip.c_str()), 0) << strip;
    const sim_run::SimRun run = runSim({"-c", "hostile", library}, "segv@command");
    EXPECT_EQ(run.status, 3) << run.err;
    const std::size_t first = run.err.find("(segmentation fault)\n" + c.firstFrame);
    ASSERT_NE(first, std::string::npos) << run.err;
    const bool lines = c.objcopy == nullptr;
    EXPECT_EQ(run.err.find(where + " (hostile.so+0x") != std::string::npos, lines) << run.err;
    EXPECT_NE(run.err.find("\n    at ", first + 25), std::string::npos) << "one frame only";
    unlink(library.c_str());
    rmdir(dir.c_str());
  }
}

}  // namespace
