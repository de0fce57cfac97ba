// --check: chooses the checks, runs each (in a child process where it can), reports them.
#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <system_error>

#include "CheckList.h"
#include "Isolation.h"
#include "JUnit.h"
#include "Report.h"
#include "RunPlan.h"
#include "base/ExitStatus.h"
#include "base/MessagePrefix.h"
#include "check/Checks.h"
#include "loading/CrashReport.h"
#include "text/Escape.h"

namespace sim {

namespace {

using check::Check;
using check::CheckFailed;
using check::Outcome;

const Check* findCheck(std::string_view name) {
  for (const Check& check : check::allChecks()) {
    if (name == check.name) return &check;
  }
  return nullptr;
}

// The checks `check` needs, the first needed first, then `check` itself.
std::vector<const Check*> chainOf(const Check& check) {
  std::vector<const Check*> chain{&check};
  while (chain.front()->needs != nullptr)
    chain.insert(chain.begin(), findCheck(chain.front()->needs));
  return chain;
}

// Each check's random choices come from the run's seed and its name, so that running it alone
// repeats what it did in the full run.
std::uint64_t seedOf(std::uint64_t seed, std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return seed ^ hash;
}

Outcome runOne(const Check& check, check::Subject& subject) {
  try {
    const std::string note = check.run(subject);
    return {true, note};
  } catch (const Error& e) {
    // CheckFailed, and the host's own messages (a plug-in call that threw names itself).
    return {false, e.what()};
  } catch (const std::exception& e) {
    const char* what = e.what();
    return {false, fmt::format("threw {}", what != nullptr ? what : "an exception with no text")};
  } catch (...) {
    return {false, "threw an exception that is no std::exception"};
  }
}

// Runs `check` on a fresh subject after what it needs, its choices drawn from `seed`; a need that
// fails there fails it.
Outcome runChain(const std::string& path, const CheckOptions& options, std::uint64_t seed,
                 const Check& check) {
  check::Subject subject(path, {options.strictness, seed}, seedOf(seed, check.name));
  subject.attach = options.attach;
  for (const Check* step : chainOf(check)) {
    Outcome outcome = runOne(*step, subject);
    if (step == &check || !outcome.passed) {
      if (step != &check) outcome.text = fmt::format("needs {}: {}", step->name, outcome.text);
      return outcome;
    }
  }
  return {false, "no such check"};
}

std::vector<bool> chosenChecks(const std::vector<std::string>& patterns) {
  const auto checks = check::allChecks();
  std::vector<bool> chosen(checks.size(), patterns.empty());
  for (const std::string& pattern : patterns) {
    bool any = false;
    for (std::size_t i = 0; i < checks.size(); ++i) {
      if (check::globMatches(pattern, checks[i].name)) chosen[i] = any = true;
    }
    if (!any) {
      throw Error(fmt::format("no check matches {} (--list names them)", text::quoted(pattern)));
    }
  }
  return chosen;
}

// Refuses a plug-in path at which no file can be opened at all, so that a run that could not
// check anything is not reported as one whose checks failed.
void requireOpenable(const std::string& path) {
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  std::string reason;
  if (!std::filesystem::exists(status)) {
    reason = "no such file";
  } else if (std::filesystem::is_directory(status)) {
    reason = "it is a directory";
  } else if (!std::ifstream(file, std::ios::binary)) {
    reason = "it cannot be read";
  } else {
    return;
  }
  throw Error(fmt::format("cannot open the plug-in {}: {}", text::quoted(path), reason));
}

// The checks of a run in this process, and the one running: when the plug-in ends the process
// during a check, the exit report finishes the run's report before the process ends.
struct InProcessRun {
  check::Report& report;
  const std::vector<check::PlannedCheck>& plan;
  const std::string& path;
  const CheckOptions& options;
  check::StandardOutputAside* aside = nullptr;
  std::size_t current = 0;  // the place in `plan` of the running check
  std::chrono::steady_clock::time_point started{};
};
InProcessRun* inProcessRun = nullptr;

long long msSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               started)
      .count();
}

// The plug-in ended the process during an in-process check: that check fails with the host's
// message, the checks that would have come after it are skipped, and the run ends with the
// status of a failed check, its report whole.
void reportInProcessExit(const char* message) {
  InProcessRun& run = *inProcessRun;
  if (run.aside != nullptr) run.aside->restore();
  const auto checks = check::allChecks();
  const check::PlannedCheck& planned = run.plan[run.current];
  const char* ending = checks[planned.index].name;
  run.report.add({ending, check::Status::Failed, message, msSince(run.started), planned.seed,
                  check::repeatCommand(run.path, ending, planned.seed, run.options)});
  for (std::size_t i = run.current + 1; i < run.plan.size(); ++i) {
    run.report.add({checks[run.plan[i].index].name, check::Status::Skipped,
                    fmt::format("the run ended in {}", ending), 0, run.plan[i].seed, ""});
  }
  try {
    run.report.finish();
  } catch (const Error& e) {
    std::cerr << kMessagePrefix << e.what() << '\n' << std::flush;
    endProcess(kExitCannotStart);
  }
  endProcess(kExitFailed);
}

// While it lives, an end of the process by the plug-in is reported as the end of `run`.
class ExitEndsRun {
 public:
  explicit ExitEndsRun(InProcessRun& run) {
    inProcessRun = &run;
    setExitReport(reportInProcessExit);
  }
  ~ExitEndsRun() {
    setExitReport(nullptr);
    inProcessRun = nullptr;
  }
  ExitEndsRun(const ExitEndsRun&) = delete;
  ExitEndsRun& operator=(const ExitEndsRun&) = delete;
};

// Runs `body` in this process for the check at place `index` of the plan of `run`, with standard
// output set aside.
Outcome runHere(InProcessRun& run, std::size_t index, const std::function<Outcome()>& body) {
  check::StandardOutputAside aside;
  run.aside = &aside;
  run.current = index;
  run.started = std::chrono::steady_clock::now();
  Outcome outcome = body();
  run.aside = nullptr;
  return outcome;
}

}  // namespace

bool runChecks(const std::string& path, const CheckOptions& options, std::ostream& out) {
  const std::vector<bool> chosen = chosenChecks(options.only);
  requireOpenable(path);
  if (!options.junit.empty()) check::requireWritable(options.junit);
  const bool isolated = !options.inProcess && check::canIsolate();
  const auto checks = check::allChecks();
  const std::vector<check::PlannedCheck> plan =
      check::planRun(checks, chosen, options.seed, options.repeat, options.randomise);
  check::Report report(out, {path, options.seed, options.strictness, options.json, options.junit,
                             options.repeat, options.randomise});
  InProcessRun run{report, plan, path, options, nullptr, 0, {}};
  std::optional<ExitEndsRun> exitEndsRun;
  if (!isolated) exitEndsRun.emplace(run);
  // For each check of the pass that ran and did not pass, the check whose failure is the cause.
  std::map<std::string, std::string> notPassed;
  for (std::size_t at = 0; at < plan.size(); ++at) {
    const check::PlannedCheck& planned = plan[at];
    if (at > 0 && plan[at - 1].pass != planned.pass) notPassed.clear();
    const Check& check = checks[planned.index];
    std::string cause;
    for (const Check* need : chainOf(check)) {
      if (auto found = notPassed.find(need->name); found != notPassed.end()) cause = found->second;
    }
    if (!cause.empty()) {
      notPassed[check.name] = cause;
      report.add({check.name, check::Status::Skipped, cause + " failed", 0, planned.seed, ""});
      continue;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto body = [&] { return runChain(path, options, planned.seed, check); };
    const int limit =
        options.timeoutMs * (check.grows != nullptr ? (options.strictness + 4) / 5 : 1);
    const Outcome outcome = isolated ? check::runIsolated(body, limit) : runHere(run, at, body);
    if (!outcome.passed) notPassed[check.name] = check.name;
    report.add({check.name, outcome.passed ? check::Status::Ok : check::Status::Failed,
                outcome.text, msSince(started), planned.seed,
                outcome.passed ? "" : check::repeatCommand(path, check.name, planned.seed, options),
                outcome.frames});
  }
  exitEndsRun.reset();
  return report.finish();
}

void listChecks(std::ostream& out, const std::vector<std::string>& only) {
  const std::vector<bool> chosen = chosenChecks(only);
  const auto checks = check::allChecks();
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (!chosen[i]) continue;
    out << fmt::format("{:<16} {}\n", checks[i].name, checks[i].description);
    // Every check runs at every strictness; what the strictness changes is how much some do.
    if (checks[i].grows == nullptr) {
      out << fmt::format("{:<16} runs at strictness 1-10, the same work at each\n", "");
    } else {
      out << fmt::format(
          "{:<16} runs at strictness 1-10; at N, {} (its time limit doubled at 6-10)\n", "",
          checks[i].grows);
    }
  }
}

}  // namespace sim
