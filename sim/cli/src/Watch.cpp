#include "Watch.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <iostream>
#include <string>
#include <vector>

#include "base/MessagePrefix.h"
#include "check/Checks.h"
#include "core/Simulator.h"
#include "text/Escape.h"

namespace sim {

namespace {

PluginWatch* gWatch = nullptr;

// How long a trial load of a new file may take before it counts as hung.
constexpr int kTrialTimeoutMs = 5000;

// The console line that reloads plug-in `name`: the host's own `plugin reload`, so that a
// watched reload keeps exactly what that command keeps.
std::string reloadLine(const std::string& name) { return "plugin reload " + text::quoted(name); }

}  // namespace

void setActiveWatch(PluginWatch* watch) { gWatch = watch; }
PluginWatch* activeWatch() { return gWatch; }

PluginWatch::Stamp PluginWatch::stampOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
#if defined(__linux__)
  const long long nanoseconds = info.st_mtim.tv_nsec;
#else
  const long long nanoseconds = 0;
#endif
  return {static_cast<long long>(info.st_mtime) * 1000000000LL + nanoseconds,
          static_cast<long long>(info.st_size), static_cast<unsigned long long>(info.st_ino)};
}

std::vector<std::pair<std::string, std::string>> PluginWatch::settled() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& slot : simulator_.plugins()) {
    const std::string& path = slot->library->path();
    const Stamp stamp = stampOf(path);
    auto [at, added] = files_.try_emplace(path, Watched{stamp, stamp, now});
    Watched& file = at->second;
    // A missing file is one being replaced: it is waited for.
    if (added || stamp == file.stamp || stamp.size < 0) continue;
    if (stamp != file.seen) {
      file.seen = stamp;
      file.since = now;
      continue;
    }
    if (now - file.since >= kSettle) found.emplace_back(slot->name, path);
  }
  return found;
}

bool PluginWatch::due() { return !settled().empty(); }

bool PluginWatch::poll() {
  // Names and paths first: a reload replaces the slots.
  const std::vector<std::pair<std::string, std::string>> files = settled();
  for (const auto& [name, path] : files) {
    files_[path].stamp = files_[path].seen;
    reload(name, path);
  }
  return !files.empty();
}

void PluginWatch::reload(const std::string& name, const std::string& path) {
  Console& console = simulator_.console();
  const std::string what = fmt::format("{} changed", text::quoted(path));
  std::string reason;
  try {
    reason = trialLoad(path, kTrialTimeoutMs);
  } catch (const Error& e) {
    reason = e.what();
  }
  // The file may have changed again while it was tried: then the next poll tries it anew.
  if (reason.empty() && stampOf(path) != files_[path].stamp) return;
  if (!reason.empty()) {
    console.err() << kMessagePrefix
                  << text::escaped(fmt::format("{}: not reloaded, the running version stays: {}",
                                               what, reason))
                  << "\n";
    console.err().flush();
    return;
  }
  std::size_t variables = 0;
  if (const PluginSlot* slot = simulator_.findPlugin(name)) {
    for (const Console::Variable* variable : console.variableList()) {
      if (variable->owner == slot->owner) ++variables;
    }
  }
  const std::size_t binds = console.binds().size();
  if (simulator_.runLine(reloadLine(name))) {
    console.reply(
        fmt::format("{}: reloaded, {} variable(s) and {} bind(s) kept", what, variables, binds));
  }
  console.out().flush();
  console.err().flush();
}

}  // namespace sim
