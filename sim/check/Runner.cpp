// --check: chooses the checks, runs each (in a child process where it can), reports them.
#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <map>

#include "CheckList.h"
#include "Checks.h"
#include "Isolation.h"
#include "Report.h"

namespace sim {

namespace {

using check::Check;
using check::CheckFailed;
using check::Outcome;

// `*` stands for any run of characters, `?` for one.
bool globMatches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (globMatches(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty() || (pattern.front() != '?' && pattern.front() != name.front())) return false;
  return globMatches(pattern.substr(1), name.substr(1));
}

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
  } catch (const CheckFailed& e) {
    return {false, e.what()};
  } catch (const std::exception& e) {
    return {false, fmt::format("threw {}", e.what())};
  } catch (...) {
    return {false, "threw an exception that is no std::exception"};
  }
}

// Runs `check` on a fresh subject after what it needs; a need that fails there fails it.
Outcome runChain(const std::string& path, const CheckOptions& options, const Check& check) {
  check::Subject subject(path, {options.strictness, options.seed},
                         seedOf(options.seed, check.name));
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
      if (globMatches(pattern, checks[i].name)) chosen[i] = any = true;
    }
    if (!any) throw Error(fmt::format("no check matches \"{}\" (--list names them)", pattern));
  }
  return chosen;
}

}  // namespace

bool runChecks(const std::string& path, const CheckOptions& options, std::ostream& out) {
  const std::vector<bool> chosen = chosenChecks(options.only);
  const bool isolated = !options.inProcess && check::canIsolate();
  check::Report report(out, {path, options.seed, options.strictness, options.json});
  // For each check that ran and did not pass, the check whose failure is the cause.
  std::map<std::string, std::string> notPassed;
  const auto checks = check::allChecks();
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (!chosen[i]) continue;
    const Check& check = checks[i];
    std::string cause;
    for (const Check* need : chainOf(check)) {
      if (auto found = notPassed.find(need->name); found != notPassed.end()) cause = found->second;
    }
    if (!cause.empty()) {
      notPassed[check.name] = cause;
      report.add({check.name, check::Status::Skipped, cause + " failed", 0});
      continue;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto body = [&] { return runChain(path, options, check); };
    const int limit = options.timeoutMs * (check.grows ? (options.strictness + 4) / 5 : 1);
    const Outcome outcome = isolated ? check::runIsolated(body, limit) : body();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    if (!outcome.passed) notPassed[check.name] = check.name;
    report.add(
        {check.name, outcome.passed ? check::Status::Ok : check::Status::Failed, outcome.text, ms});
  }
  return report.finish();
}

void listChecks(std::ostream& out) {
  for (const Check& check : check::allChecks()) {
    out << fmt::format("{:<16} {}\n", check.name, check.description);
  }
}

}  // namespace sim
