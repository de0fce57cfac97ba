#include "Options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "WatchRecordOptions.h"
#include "text/Escape.h"

#ifndef SCOREWARP_VERSION
#error "SCOREWARP_VERSION must be defined by the build (the version of the CMake project)"
#endif

namespace sim {

namespace {

// Options with no short form get codes no character has.
enum LongOnly : int {
  kTrace = 256,
  kCheck,
  kVersion,
  kInProcess,
  kStrictness,
  kSeed,
  kTimeout,
  kList,
  kOnly,
  kJson,
  kJunit,
  kScreenshot,
  kWindow,
  kRepeat,
  kRandomise,
  kRecord,
  kWatch
};

const option kLongOptions[] = {{"command", required_argument, nullptr, 'c'},
                               {"file", required_argument, nullptr, 'f'},
                               {"trace", no_argument, nullptr, kTrace},
                               {"check", no_argument, nullptr, kCheck},
                               {"screenshot", required_argument, nullptr, kScreenshot},
                               {"window", no_argument, nullptr, kWindow},
                               {"watch", no_argument, nullptr, kWatch},
                               {"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, kVersion},
                               {"in-process", no_argument, nullptr, kInProcess},
                               {"strictness", required_argument, nullptr, kStrictness},
                               {"seed", required_argument, nullptr, kSeed},
                               {"timeout-ms", required_argument, nullptr, kTimeout},
                               {"list", no_argument, nullptr, kList},
                               {"only", required_argument, nullptr, kOnly},
                               {"json", no_argument, nullptr, kJson},
                               {"junit", required_argument, nullptr, kJunit},
                               {"repeat", required_argument, nullptr, kRepeat},
                               {"randomise", no_argument, nullptr, kRandomise},
                               {"record", required_argument, nullptr, kRecord},
                               {nullptr, 0, nullptr, 0}};

// The leading ':' makes a missing argument answer ':' rather than '?'.
constexpr const char* kShortOptions = ":c:f:h";

std::string_view longName(int code) {
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    if (o->val == code) return o->name;
  }
  return {};
}

bool isOption(int code) { return code != 0 && !longName(code).empty(); }

// GNU's message for what getopt_long refused, with the user's control characters escaped: `answer`
// is what it returned (':' for a missing argument), optopt the option concerned (0 for a long
// option it could not identify). `arg` is the argument it last stepped over, the refused one for
// any long option.
std::string refusal(int answer, std::string_view arg) {
  if (isOption(optopt) && arg.starts_with("--")) {
    const std::string name = "--" + std::string(longName(optopt));
    // BSD's getopt_long (MinGW) answers ':' for both, glibc '?' for an argument too many.
    if (arg.find('=') != std::string_view::npos) {
      return "option '" + name + "' doesn't allow an argument";
    }
    return "option '" + name + "' requires an argument";
  }
  const std::string shortName = text::escaped(std::string(1, static_cast<char>(optopt)));
  if (answer == ':') return "option requires an argument -- '" + shortName + "'";
  if (optopt != 0) return "invalid option -- '" + shortName + "'";
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string possibilities;
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    if (std::string_view(o->name).starts_with(name)) {
      possibilities += " '--" + std::string(o->name) + "'";
    }
  }
  if (std::count(possibilities.begin(), possibilities.end(), ' ') > 1) {
    return "option '--" + std::string(name) + "' is ambiguous; possibilities:" + possibilities;
  }
  return "unrecognized option '" + text::escaped(arg) + "'";
}

// The number `text` gives option `name`, which takes `low` to `high`.
std::uint64_t number(const char* name, const char* text, std::uint64_t low, std::uint64_t high) {
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  if (error != std::errc() || at != end || *text == '\0' || value < low || value > high) {
    throw OptionError("invalid argument '" + text::escaped(text) + "' for '--" + name +
                      "': a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + " is expected");
  }
  return value;
}

// The names of --only's comma-separated list; an empty one (`--only=`, `a,,b`) is refused.
void addNames(std::vector<std::string>& names, std::string_view list) {
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma == start) {
      throw OptionError("invalid argument '" + text::escaped(list) +
                        "' for '--only': a comma-separated list of check names or globs, with no "
                        "empty one, is expected");
    }
    names.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
}

// The arguments getopt_long reads: copies of the command line, after the program's name, which
// it may reorder.
class GetoptArguments {
 public:
  explicit GetoptArguments(const std::vector<std::string>& args) {
    storage_.push_back("scorewarp-sim");
    storage_.insert(storage_.end(), args.begin(), args.end());
    for (std::string& arg : storage_) pointers_.push_back(arg.data());
    pointers_.push_back(nullptr);
  }
  GetoptArguments(const GetoptArguments&) = delete;
  GetoptArguments& operator=(const GetoptArguments&) = delete;

  // The next option's code, as getopt_long answers it; -1 after the last.
  int next() {
    return getopt_long(count(), pointers_.data(), kShortOptions, kLongOptions, nullptr);
  }
  int count() const { return static_cast<int>(storage_.size()); }
  // Argument `i`, in the order getopt_long has left them.
  const char* operator[](int i) const { return pointers_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// Takes option `code` with its argument `arg` into `options` when it is one of the run's own;
// false when it is not.
bool takeRunOption(CommandLineOptions& options, int code, const char* arg) {
  switch (code) {
    case 'c':
      options.sources.push_back({CommandLineOptions::Source::Line, arg});
      return true;
    case 'f':
      options.sources.push_back({CommandLineOptions::Source::Script, arg});
      return true;
    case 'h':
      options.help = true;
      return true;
    case kTrace:
      options.trace = true;
      return true;
    case kCheck:
      options.check = true;
      return true;
    case kVersion:
      options.version = true;
      return true;
    case kScreenshot:
      if (*arg == '\0') {
        throw OptionError("invalid argument '' for '--screenshot': a file is expected");
      }
      options.screenshot = arg;
      return true;
    case kWindow:
      options.window = true;
      return true;
    case kRecord:
      if (*arg == '\0') throw OptionError("invalid argument '' for '--record': a file is expected");
      options.record = arg;
      return true;
    case kWatch:
      options.watch = true;
      return true;
    case kList:
      options.listChecks = true;
      return true;
  }
  return false;
}

// Takes option `code` with its argument `arg` into `options` when it is one that only --check
// takes; false when it is not. Throws OptionError for an argument out of its range.
bool takeCheckOption(CheckOptions& options, int code, const char* arg) {
  switch (code) {
    case kInProcess:
      options.inProcess = true;
      return true;
    case kStrictness:
      options.strictness = static_cast<int>(number("strictness", arg, 1, 10));
      return true;
    case kSeed:
      options.seed = number("seed", arg, 0, UINT64_MAX);
      return true;
    case kTimeout:
      options.timeoutMs = static_cast<int>(number("timeout-ms", arg, 1, 3600000));
      return true;
    case kOnly:
      addNames(options.only, arg);
      return true;
    case kJson:
      options.json = true;
      return true;
    case kRepeat:
      options.repeat = static_cast<int>(number("repeat", arg, 1, 10000));
      return true;
    case kRandomise:
      options.randomise = true;
      return true;
    case kJunit:
      if (*arg == '\0') throw OptionError("invalid argument '' for '--junit': a file is expected");
      options.junit = arg;
      return true;
  }
  return false;
}

// Takes every option in `argv` into `options`, in order; true when one that only --check
// takes was given (--only apart, which --list takes too). Throws OptionError at the first that is
// wrong.
bool takeOptions(GetoptArguments& argv, CommandLineOptions& options) {
  bool checkOption = false;
  optind = 0;  // 0, not 1: also resets the state a previous parse left
  opterr = 0;  // the messages are ours, so that they reach the caller's error stream
  for (int code; (code = argv.next()) != -1;) {
    if (takeCheckOption(options.checkOptions, code, optarg)) {
      // --only also chooses what --list prints; refuseMismatches sees it there.
      checkOption = checkOption || code != kOnly;
    } else if (!takeRunOption(options, code, optarg)) {
      throw OptionError(refusal(code, argv[optind - 1]));
    }
  }
  return checkOption;
}

// Takes each PLUGIN, what follows the options, into `options`, the first apart.
void takeOperands(const GetoptArguments& argv, CommandLineOptions& options) {
  for (int i = optind; i < argv.count(); ++i) {
    if (i == optind) {
      options.pluginPath = argv[i];
    } else {
      options.morePluginPaths.emplace_back(argv[i]);
    }
  }
}

// Refuses options that do not go together. The checks run no lines, and their host's output
// and view are not shown.
void refuseMismatches(const CommandLineOptions& options, bool checkOption) {
  if (options.check && (!options.sources.empty() || options.trace)) {
    throw OptionError("--check takes no -c, -f or --trace");
  }
  // A check judges one plug-in by what it does alone.
  if (options.check && !options.morePluginPaths.empty()) {
    throw OptionError("--check validates one PLUGIN alone: extra operand '" +
                      text::escaped(options.morePluginPaths.front()) + "'");
  }
  if (options.check && (options.window || !options.screenshot.empty())) {
    throw OptionError("--check takes no --window or --screenshot");
  }
  refuseRecordAndWatchMismatches(options);
  const bool chooses = !options.checkOptions.only.empty();
  if (!options.check && (checkOption || (chooses && !options.listChecks))) {
    throw OptionError(
        "--in-process, --strictness, --seed, --timeout-ms, --only, --json, --junit, --repeat and "
        "--randomise go with --check");
  }
}

}  // namespace

CommandLineOptions parseCommandLine(const std::vector<std::string>& args) {
  GetoptArguments argv(args);
  // Read the options, then PLUGIN, then refuse what does not go together.
  CommandLineOptions options;
  const bool checkOption = takeOptions(argv, options);
  takeOperands(argv, options);
  refuseMismatches(options, checkOption);
  return options;
}

std::string versionText() { return "scorewarp-sim " SCOREWARP_VERSION "\n"; }

std::string usageText() {
  return R"TEXT(Usage: scorewarp-sim [OPTION]... [--] [PLUGIN]...

Runs a BakkesMod plug-in in a simulated host: a console, a freeplay arena and headless UI
frames. PLUGIN is the plug-in library (default: ScorewarpPlugin.so beside this program);
several are loaded side by side, in the order given.

Options:
  -c, --command=LINE  run the console line LINE (repeatable; lines run in order), then exit
  -f, --file=FILE     run the console lines of FILE ("-" for standard input), then exit
      --trace         print every SDK call the plug-in makes, as "trace: Class::method(args)"
                      ("trace[NAME]: ..." once a second plug-in has been loaded)
      --check         validate PLUGIN instead: run a fixed list of named checks, from opening
                      the library to unloading and reloading it, one line each ("check NAME:
                      ok" or "check NAME: FAILED: reason", then the command line that
                      repeats a failed one alone); one PLUGIN alone, not with -c,
                      -f, --trace, --window or --screenshot.
                      Each check runs in a process of its own (on Windows in this one)
      --in-process    with --check: run the checks in this process, with no time limit
      --strictness=N  with --check: 1 to 10 (default 5); cycles, random console lines and
                      random UI input grow with it
      --seed=N        with --check: seed of the random choices (default 1), shown in the
                      summary so that a run can be repeated
      --timeout-ms=N  with --check: fail a check still running after N ms (default 5000;
                      twice that for the checks that grow at strictness 6 to 10)
      --repeat=N      with --check: run the checks N times (1 to 10000), the seed counting
                      up from --seed with each pass
      --randomise     with --check: run each pass's checks in an order drawn from its seed
                      (a check's needs still before it)
      --only=NAME,... with --check: run only these checks (globs like 'ui-*' too; the checks
                      they need run first, unreported)
      --json          with --check: one JSON object instead of the lines
      --junit=FILE    with --check: also write the report to FILE as JUnit XML, whole once
                      the run is over (or not at all)
      --list          print the checks' names and what each looks for, and exit; with
                      --only, only the checks it names
      --screenshot=FILE  after the lines ran, draw a frame of the host's view (arena,
                      settings window, the plug-in's window, console) and write it to FILE
                      as a PNG; no display needed
      --window        after the lines ran, show the host in a live window until it is closed
                      (F2 shows the settings; Escape or a "quit" line closes it); with
                      --screenshot, write its third frame and close
      --record=FILE   with --window: when the window closes (a signal too), write to FILE
                      the console lines that replay its session with -f FILE: the lines
                      given before it, typed lines, bound keys' presses, game time, frames
      --watch         at the prompt, with lines on standard input or in the live window
                      (--window): reload a plug-in whose file changed once it has settled,
                      keeping its variables and the binds; a new file that cannot load
                      leaves the running version
  -h, --help          print this text and exit
      --version       print the version and exit
  --                  end the options: what follows is PLUGIN, even when it starts with "-"

Long options may be abbreviated (--tr). Options and PLUGIN may come in any order, unless the
environment sets POSIXLY_CORRECT: then the options end at PLUGIN.

With neither -c nor -f, lines are read from a prompt when standard input is a terminal, and
from standard input otherwise. Type "help" for the console's commands. The prompt completes
command, variable and key names (Tab), keeps its history in $XDG_STATE_HOME/scorewarp/history
(~/.local/state/scorewarp/history without XDG_STATE_HOME), and Ctrl-C abandons the line being
typed; "quit" or Ctrl-D ends the session.

Lines are at most 1 MiB long; a longer one is refused and reading goes on at the next line.

Exit status: 0 every line ran, 1 a line failed (the final unload included), 2 the plug-in
could not be loaded, a script could not be read, the options are wrong, --window found no
display, or this build has no view, 3 the plug-in crashed the process, 4 standard output or
error could not be written. At the prompt a failed line has been seen by the one who typed
it: the session ends with 0, or 2 when a plug-in failed to load. With --check: 0 every check
passed, 1 a check failed or was skipped, 2 the options are wrong, no file can be opened at
PLUGIN, or the JUnit file cannot be written.
)TEXT";
}

}  // namespace sim
