// --check as a user runs it, against the hostile plug-in: scorewarp-sim in a process of its
// own, its standard output read as a whole, and what its checks leave behind looked for after
// it ended (SimRun.h).
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SimRun.h"

namespace {

using sim_run::leftovers;
using sim_run::markedProcesses;
using sim_run::runSim;
using sim_run::SimRun;

// A strict reader of one JSON text: true when `text` is a single value with nothing but white
// space around it, and each string in it is well-formed UTF-8 with valid escapes.
class JsonText {
 public:
  // Reading one value is not enough: the position must also have reached the end. "{} {}" stops
  // after the first pair of braces and is refused here.
  static bool valid(std::string_view text) {
    JsonText json(text);
    json.space();
    if (!json.value(0)) return false;
    json.space();
    return json.at_ == text.size();
  }

 private:
  explicit JsonText(std::string_view text) : text_(text) {}
  // Gives '\0' at the end of the text, so callers can look ahead without a bounds check of their
  // own.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  // Moves on only when the next character is `c`. '\0' is never taken, since peek() also gives it
  // at the end; the `++at_ > 0` is there to advance within the expression and yield true.
  bool take(char c) { return peek() == c && c != '\0' && ++at_ > 0; }
  void space() {
    while (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t') ++at_;
  }
  // Chooses by the first character and leaves the position just past the value. The outermost
  // value has depth 0 and anything deeper than 32 is refused, which bounds the recursion through
  // members().
  bool value(int depth) {
    if (depth > 32) return false;
    if (take('{')) return members(depth, '}', true);
    if (take('[')) return members(depth, ']', false);
    if (peek() == '"') return string();
    for (std::string_view word : {"true", "false", "null"}) {
      // Only the start is compared: of "nullx" the word is taken and the x is left, which the
      // caller then refuses as neither a comma, a closing bracket nor the end.
      if (text_.substr(at_).starts_with(word)) return (at_ += word.size()) > 0;
    }
    // Whatever is left must be a number, so an unknown character or an empty text fails there.
    return number();
  }
  // Reads the inside of an object or an array, the opening bracket already taken. With `named`,
  // each value must follow a string and a colon.
  bool members(int depth, char close, bool named) {
    space();
    // An empty pair of brackets is accepted only here, before the loop. After a comma the loop
    // demands another member, so {"a": 1,} fails when string() meets the closing brace.
    if (take(close)) return true;
    do {
      space();
      if (named && !string()) return false;
      space();
      if (named && !take(':')) return false;
      space();
      if (!value(depth + 1)) return false;
      space();
    } while (take(','));
    return take(close);
  }
  // True only if at least one digit was read, which is what refuses "1." and "1e".
  bool digits() {
    const std::size_t start = at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    return at_ > start;
  }
  bool number() {
    take('-');
    // A leading zero stands alone: of "01" only the 0 is read, and the 1 left over makes the
    // caller fail.
    if (!take('0') && !digits()) return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }
  // Takes the string with both its quotes; a text that ends before the closing quote leaves the
  // loop and is refused.
  bool string() {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') return ++at_ > 0;
      // A raw control character, such as a line break, must be escaped in JSON.
      if (c < 0x20) return false;
      // Each of the three ways moves the position on when it succeeds, so the loop cannot stand
      // still. Bytes from 0x80 up go to character() as the start of a UTF-8 sequence.
      const bool read = c == '\\' ? escape() : c >= 0x80 ? character() : ++at_ > 0;
      if (!read) return false;
    }
    return false;
  }
  bool escape() {
    ++at_;
    const char c = peek();
    if (c != '\0' && std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos) {
      return ++at_ > 0;
    }
    if (!take('u')) return false;
    // Exactly four hexadecimal digits. If the text ends early, peek() gives '\0', which is not a
    // digit. The cast matters because isxdigit is undefined for a negative char.
    for (int i = 0; i < 4; ++i, ++at_) {
      if (!std::isxdigit(static_cast<unsigned char>(peek()))) return false;
    }
    return true;
  }
  // A character of 2 to 4 bytes: its code point decoded, then held against the range a sequence
  // of that length may carry (no overlong form), and against surrogates.
  bool character() {
    const auto lead = static_cast<unsigned char>(text_[at_]);
    // A byte from 0x80 to 0xbf gets length 0: it can only continue a sequence, not begin one.
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    // The check against the end of the text has to come before the loop, which reads the following
    // bytes without one.
    if (length == 0 || lead >= 0xf8 || at_ + length > text_.size()) return false;
    // The shift keeps the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four. For 0xc3 0xa9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xe9.
    char32_t point = lead & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text_[at_ + i]);
      if ((next & 0xc0) != 0x80) return false;
      point = (point << 6) | (next & 0x3fu);
    }
    // Indexed by the length: the lowest code point that needs so many bytes. 0xc0 0xaf decodes to
    // 0x2f, below 0x80, and is refused as overlong; 0xed 0xa0 0x80 decodes to 0xd800, a surrogate.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
      return false;
    }
    at_ += length;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The reader is tried first on texts of known validity, since the report tests below rest on its
// verdict.
TEST(CheckProcess, JsonReaderOfTheseTestsRefusesWhatIsNotJson) {
  for (std::string_view text : {R"({"a": [1, -2.5e3, true, null, "\u00ff\n"]})", "\"\xc3\xa9\""}) {
    EXPECT_TRUE(JsonText::valid(text)) << text;
  }
  // In turn: text before the value, a trailing comma, a byte that starts no sequence, an overlong
  // form, a surrogate, a raw line break, an unknown escape and two values.
  for (std::string_view text : {"forged\n{}", "{\"a\": 1,}", "\"\xff\"", "\"\xc0\xaf\"",
                                "\"\xed\xa0\x80\"", "\"a\nb\"", "\"\\x\"", "{} {}"}) {
    EXPECT_FALSE(JsonText::valid(text)) << text;
  }
}

TEST(CheckProcess, JsonReportIsValidWhateverThePluginWritesOrIsNamed) {
  // The plug-in under a file name that is not UTF-8.
  const std::string badName = FIXTURE_DIR "/hostile-\xff\xfe.so";
  // A link left by a run that was cut short would make symlink() fail.
  unlink(badName.c_str());
  ASSERT_EQ(symlink(HOSTILE_PLUGIN, badName.c_str()), 0);
  struct Case {
    const char* hostile;
    bool inProcess;
    std::string plugin;
    const char* holds;
  } cases[] = {
      {"badutf8@command", false, HOSTILE_PLUGIN, R"("name": "commands", "status": "failed")"},
      {"badutf8@command", true, HOSTILE_PLUGIN, R"("name": "commands", "status": "failed")"},
      {"forge@command", false, HOSTILE_PLUGIN, R"("name": "commands", "status": "failed")"},
      {"print@command", true, HOSTILE_PLUGIN, R"("name": "commands", "status": "ok")"},
      {"throw@onLoad", false, badName, R"("name": "commands", "status": "failed")"},
  };
  // The report must be one JSON value on standard output, so any text of the plug-in's that got in
  // beside it would fail the reader.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hostile) + (c.inProcess ? " in-process" : ""));
    std::vector<std::string> args = {"--check", "--json", "--only=commands", c.plugin};
    if (c.inProcess) args.emplace_back("--in-process");
    const SimRun run = runSim(args, c.hostile);
    EXPECT_TRUE(JsonText::valid(run.out)) << run.out;
    // Valid JSON alone would not show that the fault took place, so the check's status is looked
    // for too.
    EXPECT_NE(run.out.find(c.holds), std::string::npos) << run.out;
  }
  unlink(badName.c_str());
}

TEST(CheckProcess, AChildThatClosesItsPipeAndHangsFailsAtItsDeadlineAndLeavesNothing) {
  const SimRun run = runSim({"--check", "--only=commands", "--timeout-ms=300", HOSTILE_PLUGIN},
                            "closehang@command");
  // A status of -1 stands for a run that did not end in time; the rest would say nothing then.
  ASSERT_NE(run.status, -1) << "the run hung:\n" << run.out;
  EXPECT_EQ(run.status, 1);
  // Compared as a whole, so no extra line can slip in. The repeat line carries the timeout that
  // was given, and the strictness and seed although neither was.
  EXPECT_EQ(run.out,
            "check commands: FAILED: timed out after 300 ms in command hostile\n"
            "  repeat: scorewarp-sim --check --only=commands --seed=1 --strictness=5 "
            "--timeout-ms=300 " HOSTILE_PLUGIN
            "\n"
            "0 passed, 1 failed (strictness 5, seed 1)\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST(CheckProcess, AChildWhoseOwnChildHoldsThePipeIsJudgedByItsOwnEndAndNoneOfThemSurvives) {
  const SimRun run = runSim({"--check", "--only=commands", HOSTILE_PLUGIN}, "fork@command");
  ASSERT_NE(run.status, -1) << "the run hung:\n" << run.out;
  // The check passes by its own end, with no timeout reported.
  EXPECT_EQ(run.out, "check commands: ok\n1 passed, 0 failed (strictness 5, seed 1)\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "a process the plug-in started lives on";
}

TEST(CheckProcess, AStopSignalToTheRunEndsTheCheckItIsRunningToo) {
  // The check's process is in a group of its own, which Ctrl-C at a terminal does not reach.
  const auto stopOnceTheCheckRuns = [](pid_t run) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Waits until two marked processes are seen, taken as the run and its check, since a signal
    // sent earlier would not test the check's end. After a minute the signal goes out anyway, so
    // the wait cannot last for ever.
    while (markedProcesses().size() < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(run, SIGTERM);
  };
  // The long timeout keeps the check's own deadline from ending the hang before the signal does.
  const SimRun run = runSim({"--check", "--only=commands", "--timeout-ms=60000", HOSTILE_PLUGIN},
                            "hang@command", stopOnceTheCheckRuns);
  // The run must end by the signal itself, not with an ordinary exit status.
  EXPECT_EQ(run.signal, SIGTERM) << run.out << run.err;
  EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the check's process lives on";
}

TEST(CheckProcess, APluginThatEndsTheProcessInAnInProcessCheckFailsItWithTheReportWhole) {
  struct Case {
    const char* hostile;
    const char* only;
    const char* line;  // the failed check's line
  } cases[] = {
      {"exit0@command", "commands,reload",
       "check commands: FAILED: the plug-in called exit(0) in command hostile\n"},
      {"quick_exit@drawSettings", "frames",
       "check frames: FAILED: the plug-in called quick_exit(4) in drawSettings\n"},
      {"_Exit@getPlugin", "single-instance,reload",
       "check single-instance: FAILED: the plug-in called _Exit(6) in getPlugin\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    // Both ways of running must give the same line, though in-process the plug-in's exit call is
    // made in the very process that writes the report.
    for (bool inProcess : {true, false}) {
      SCOPED_TRACE(inProcess ? "in-process" : "each check in a child");
      std::vector<std::string> args = {"--check", "--strictness=1", std::string("--only=") + c.only,
                                       HOSTILE_PLUGIN};
      if (inProcess) args.emplace_back("--in-process");
      const SimRun run = runSim(args, c.hostile);
      // The plug-in's own exit codes, 0, 4 and 6, must not become the run's.
      EXPECT_EQ(run.status, 1) << run.out << run.err;
      EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
      // The summary comes after the checks, so finding it shows that the report was carried on to
      // its end.
      EXPECT_NE(run.out.find(" failed"), std::string::npos) << "no summary:\n" << run.out;
    }
  }
}

TEST(CheckProcess, ACrashOrATimeoutNamesThePluginCallTheCheckWasIn) {
  const struct Case {
    const char* hostile;
    const char* only;
    const char* line;
  } cases[] = {
      {"segv@onLoad", "load",
       "check load: FAILED: crashed in onLoad: SIGSEGV (segmentation fault)\n"},
      {"abort@command", "commands",
       "check commands: FAILED: crashed in command hostile: SIGABRT (aborted)\n"},
      {"segv@getPlugin", "single-instance",
       "check single-instance: FAILED: crashed in getPlugin: SIGSEGV (segmentation fault)\n"},
      {"hang@onLoad", "load", "check load: FAILED: timed out after 300 ms in onLoad\n"},
      {"trap@command", "commands",
       "check commands: FAILED: crashed in command hostile: SIGTRAP (trace/breakpoint trap)\n"},
      {"sigsys@onLoad", "load",
       "check load: FAILED: crashed in onLoad: SIGSYS (bad system call)\n"},
      // The child's handler notes the call on a signal stack of its own.
      {"overflow@command", "commands",
       "check commands: FAILED: crashed in command hostile: SIGSEGV (segmentation fault)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    // The short timeout is there for the hang; the other cases crash and do not wait for it.
    const SimRun run = runSim({"--check", "--timeout-ms=300", "--strictness=1",
                               std::string("--only=") + c.only, HOSTILE_PLUGIN},
                              c.hostile);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
}

TEST(CheckProcess, AFileThatCannotBeOpenedCouldNotBeCheckedWhileABrokenLibraryFailsItsCheck) {
  const std::string notALibrary = FIXTURE_DIR "/not-a-library.so";
  // The stream is a temporary, so the file is written and closed before the run opens it.
  std::ofstream(notALibrary) << "not a library\n";
  // Status 2 is for a plug-in that could not be checked at all, 1 for a check that failed. An
  // empty `out` or `err` is found in any text and so demands nothing by itself.
  const struct Case {
    std::string plugin;
    int status;
    const char* out;  // held by standard output
    const char* err;  // held by standard error
  } cases[] = {
      {FIXTURE_DIR "/nosuch.so", 2, "",
       "cannot open the plug-in \"" FIXTURE_DIR "/nosuch.so\": no such file\n"},
      {FIXTURE_DIR, 2, "", "\": it is a directory\n"},
      {notALibrary, 1, R"("name": "opens", "status": "failed", "reason": "not a loadable library)",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    const SimRun run = runSim({"--check", "--json", c.plugin}, "");
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    // Here the empty output is demanded outright, which the search above cannot do.
    if (c.status == 2) {
      EXPECT_EQ(run.out, "") << "a report of checks that never ran";
    } else {
      EXPECT_TRUE(JsonText::valid(run.out)) << run.out;
    }
  }
  unlink(notALibrary.c_str());
}

TEST(CheckProcess, ManyStarsInAPatternAreMatchedAtOnce) {
  // A matcher that tries every split between the stars would take practically for ever to find
  // that no name ends in z.
  const SimRun run = runSim({"--check", "--only=" + std::string(100, '*') + "z"}, "");
  ASSERT_NE(run.status, -1) << "the match hung";
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no check matches"), std::string::npos) << run.err;
}

}  // namespace
