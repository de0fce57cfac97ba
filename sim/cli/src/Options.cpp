#include "Options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pluginsdk/TracingBackend.h"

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
  kScreenshot,
  kWindow
};

const option kLongOptions[] = {{"command", required_argument, nullptr, 'c'},
                               {"file", required_argument, nullptr, 'f'},
                               {"trace", no_argument, nullptr, kTrace},
                               {"check", no_argument, nullptr, kCheck},
                               {"screenshot", required_argument, nullptr, kScreenshot},
                               {"window", no_argument, nullptr, kWindow},
                               {"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, kVersion},
                               {"in-process", no_argument, nullptr, kInProcess},
                               {"strictness", required_argument, nullptr, kStrictness},
                               {"seed", required_argument, nullptr, kSeed},
                               {"timeout-ms", required_argument, nullptr, kTimeout},
                               {"list", no_argument, nullptr, kList},
                               {"only", required_argument, nullptr, kOnly},
                               {"json", no_argument, nullptr, kJson},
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
  const std::string shortName = pluginsdk::escaped(std::string(1, static_cast<char>(optopt)));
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
  return "unrecognized option '" + pluginsdk::escaped(arg) + "'";
}

// The number `text` gives option `name`, which takes `low` to `high`.
std::uint64_t number(const char* name, const char* text, std::uint64_t low, std::uint64_t high) {
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  if (error != std::errc() || at != end || *text == '\0' || value < low || value > high) {
    throw OptionError("invalid argument '" + pluginsdk::escaped(text) + "' for '--" + name +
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
      throw OptionError("invalid argument '" + pluginsdk::escaped(list) +
                        "' for '--only': a comma-separated list of check names or globs, with no "
                        "empty one, is expected");
    }
    names.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

CommandLineOptions parseCommandLine(const std::vector<std::string>& args) {
  // getopt_long permutes argv in place: it gets copies it may reorder.
  std::vector<std::string> storage{"scorewarp-sim"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  CommandLineOptions options;
  bool checkOption = false;  // an option that only --check takes
  optind = 0;                // 0, not 1: also resets the state a previous parse left
  opterr = 0;                // the messages are ours, so that they reach the caller's error stream
  for (int code;
       (code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;) {
    switch (code) {
      case 'c':
        options.sources.push_back({CommandLineOptions::Source::Line, optarg});
        break;
      case 'f':
        options.sources.push_back({CommandLineOptions::Source::Script, optarg});
        break;
      case 'h':
        options.help = true;
        break;
      case kTrace:
        options.trace = true;
        break;
      case kCheck:
        options.check = true;
        break;
      case kVersion:
        options.version = true;
        break;
      case kScreenshot:
        options.screenshot = optarg;
        break;
      case kWindow:
        options.window = true;
        break;
      case kInProcess:
        options.checkOptions.inProcess = checkOption = true;
        break;
      case kStrictness:
        options.checkOptions.strictness = static_cast<int>(number("strictness", optarg, 1, 10));
        checkOption = true;
        break;
      case kSeed:
        options.checkOptions.seed = number("seed", optarg, 0, UINT64_MAX);
        checkOption = true;
        break;
      case kTimeout:
        options.checkOptions.timeoutMs = static_cast<int>(number("timeout-ms", optarg, 1, 3600000));
        checkOption = true;
        break;
      case kList:
        options.listChecks = true;
        break;
      case kOnly:
        addNames(options.checkOptions.only, optarg);
        checkOption = true;
        break;
      case kJson:
        options.checkOptions.json = checkOption = true;
        break;
      default:
        throw OptionError(refusal(code, argv[static_cast<std::size_t>(optind) - 1]));
    }
  }
  if (optind < argc) options.pluginPath = argv[static_cast<std::size_t>(optind)];
  if (optind + 1 < argc) {
    throw OptionError("extra operand '" +
                      pluginsdk::escaped(argv[static_cast<std::size_t>(optind) + 1]) +
                      "': one PLUGIN at most");
  }
  // The checks run no lines, and their host's output is not shown.
  if (options.check && (!options.sources.empty() || options.trace)) {
    throw OptionError("--check takes no -c, -f or --trace");
  }
  if (checkOption && !options.check) {
    throw OptionError(
        "--in-process, --strictness, --seed, --timeout-ms, --only and --json go with --check");
  }
  return options;
}

std::string versionText() { return "scorewarp-sim " SCOREWARP_VERSION "\n"; }

std::string usageText() {
  return R"TEXT(Usage: scorewarp-sim [OPTION]... [--] [PLUGIN]

Runs a BakkesMod plug-in in a simulated host: a console, a freeplay arena and headless UI
frames. PLUGIN is the plug-in library (default: ScorewarpPlugin.so beside this program).

Options:
  -c, --command=LINE  run the console line LINE (repeatable; lines run in order), then exit
  -f, --file=FILE     run the console lines of FILE ("-" for standard input), then exit
      --trace         print every SDK call the plug-in makes, as "trace: Class::method(args)"
      --check         validate PLUGIN instead: run a fixed list of named checks, from opening
                      the library to unloading and reloading it, one line each ("check NAME:
                      ok" or "check NAME: FAILED: reason"); not with -c, -f or --trace.
                      Each check runs in a process of its own (on Windows in this one)
      --in-process    with --check: run the checks in this process, with no time limit
      --strictness=N  with --check: 1 to 10 (default 5); cycles, random console lines and
                      random UI input grow with it
      --seed=N        with --check: seed of the random choices (default 1), shown in the
                      summary so that a run can be repeated
      --timeout-ms=N  with --check: fail a check still running after N ms (default 5000;
                      twice that for the checks that grow at strictness 6 to 10)
      --only=NAME,... with --check: run only these checks (globs like 'ui-*' too; the checks
                      they need run first, unreported)
      --json          with --check: one JSON object instead of the lines
      --list          print the checks' names and what each looks for, and exit
      --screenshot=FILE  after the lines ran, draw a frame of the host's view (arena,
                      settings window, the plug-in's window, console) and write it to FILE
                      as a PNG; no display needed
      --window        after the lines ran, show the host in a live window until it is closed
                      (F2 shows the settings); with --screenshot, write its third frame and
                      close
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
passed, 1 a check failed or was skipped, 2 the options are wrong.
)TEXT";
}

}  // namespace sim
