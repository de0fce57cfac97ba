/*
 * Turns the command line into a CommandLineOptions and holds the version and usage texts.
 * parseCommandLine lets getopt_long walk a private copy of the arguments, stores each option as it
 * comes, then takes the plug-in path from what is left and checks for combinations that exclude
 * each other. Whatever getopt_long refuses goes through refusal, which words the message from the
 * same option table, and leaves as an OptionError.
 */
#include "Options.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#ifndef SCOREWARP_VERSION
#error "SCOREWARP_VERSION must be defined by the build (the version of the CMake project)"
#endif

namespace sim {

namespace {

// Options with no short form get codes no character has.
enum LongOnly : int { kTrace = 256, kCheck, kVersion, kScreenshot, kWindow };

// The null third field makes getopt_long return the fourth, so a long option and its short form
// reach the same case below. The all-null entry ends the table, for getopt_long and for the loops
// here.
const option kLongOptions[] = {{"command", required_argument, nullptr, 'c'},
                               {"file", required_argument, nullptr, 'f'},
                               {"trace", no_argument, nullptr, kTrace},
                               {"check", no_argument, nullptr, kCheck},
                               {"screenshot", required_argument, nullptr, kScreenshot},
                               {"window", no_argument, nullptr, kWindow},
                               {"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, kVersion},
                               {nullptr, 0, nullptr, 0}};

// The leading ':' makes a missing argument answer ':' rather than '?'.
constexpr const char* kShortOptions = ":c:f:h";

// Gives the full name even if the user typed an abbreviation: for "--tra=1" the message speaks of
// '--trace'. Empty when no entry has this code.
std::string_view longName(int code) {
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    if (o->val == code) return o->name;
  }
  return {};
}

bool isOption(int code) { return code != 0 && !longName(code).empty(); }

// GNU's message for what getopt_long refused: `answer` is what it returned (':' for a missing
// argument), optopt the option concerned (0 for a long option it could not identify).
// `arg` is the argument it last stepped over, the refused one for any long option.
std::string refusal(int answer, std::string_view arg) {
  // A known code and a leading "--" mean that a long option was recognized but its argument was
  // wrong. "--trace=1" carries a '=' and so has an argument too many; a final "--file" has none
  // and lacks one.
  if (isOption(optopt) && arg.starts_with("--")) {
    const std::string name = "--" + std::string(longName(optopt));
    // BSD's getopt_long (MinGW) answers ':' for both, glibc '?' for an argument too many.
    if (arg.find('=') != std::string_view::npos) {
      return "option '" + name + "' doesn't allow an argument";
    }
    return "option '" + name + "' requires an argument";
  }
  // From here to the name lookup, optopt is the short option's own character: a final "-f" reports
  // a missing argument for 'f', and "-x" an invalid option 'x'.
  const char shortName = static_cast<char>(optopt);
  if (answer == ':') return std::string("option requires an argument -- '") + shortName + "'";
  if (optopt != 0) return std::string("invalid option -- '") + shortName + "'";
  // What remains is a long option that matched no entry or several. The name lies between "--" and
  // any '=': in "--c=5" the '=' is at 3, so one character is taken, "c". Without a '=' the length
  // is huge and substr stops at the end.
  std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string possibilities;
  // Repeats getopt_long's prefix match to find the candidates: "c" fits both command and check.
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    if (std::string_view(o->name).starts_with(name)) {
      possibilities += " '--" + std::string(o->name) + "'";
    }
  }
  // Each candidate adds exactly one space, since no option name contains one, so more than one
  // space means at least two candidates.
  if (std::count(possibilities.begin(), possibilities.end(), ' ') > 1) {
    return "option '--" + std::string(name) + "' is ambiguous; possibilities:" + possibilities;
  }
  // Quotes the whole argument, with any "=value" part.
  return "unrecognized option '" + std::string(arg) + "'";
}

}  // namespace

// Throws OptionError for the first thing refused. Parser state lives in getopt's globals (optind,
// optarg, optopt), so two parses must not overlap.
CommandLineOptions parseCommandLine(const std::vector<std::string>& args) {
  // getopt_long permutes argv in place: it gets copies it may reorder.
  std::vector<std::string> storage{"scorewarp-sim"};
  // Element 0 stands for the program name, which getopt_long skips; the caller's arguments start
  // at 1.
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of storage, so storage must not grow or change its
  // strings after this loop.
  for (std::string& arg : storage) argv.push_back(arg.data());
  // argv ends with a null pointer by convention; argc is taken from storage and does not count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  CommandLineOptions options;
  optind = 0;  // 0, not 1: also resets the state a previous parse left
  opterr = 0;  // the messages are ours, so that they reach the caller's error stream
  for (int code;
       (code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;) {
    switch (code) {
      case 'c':
        // Lines and scripts share one list, so "-c a -f b -c d" keeps its order: line, script,
        // line.
        options.sources.push_back({CommandLineOptions::Source::Line, optarg});
        break;
      case 'f':
        options.sources.push_back({CommandLineOptions::Source::Script, optarg});
        break;
      case 'h':
        // Only a flag: parsing goes on, and a wrong option after --help is still refused.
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
      default:
        throw OptionError(refusal(code, argv[static_cast<std::size_t>(optind) - 1]));
    }
  }
  // By now the operands stand behind the options. For "a.so --trace" argv has become the program
  // name, "--trace", "a.so", with optind at 2, so "a.so" is the path. With no operand optind
  // equals argc and pluginPath is left alone.
  if (optind < argc) options.pluginPath = argv[static_cast<std::size_t>(optind)];
  // A second operand is refused rather than ignored.
  if (optind + 1 < argc) {
    throw OptionError("extra operand '" + std::string(argv[static_cast<std::size_t>(optind) + 1]) +
                      "': one PLUGIN at most");
  }
  // The checks run no lines, and their host's output is not shown.
  if (options.check && (!options.sources.empty() || options.trace)) {
    throw OptionError("--check takes no -c, -f or --trace");
  }
  return options;
}

// Adjacent string literals are joined at compile time, so SCOREWARP_VERSION has to expand to a
// quoted string.
std::string versionText() { return "scorewarp-sim " SCOREWARP_VERSION "\n"; }

// Nothing ties this text to the option table: a new or changed option has to be entered in both.
// The raw string prints its line breaks and indentation as written.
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
                      ok" or "check NAME: FAILED: reason"); not with -c, -f or --trace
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
