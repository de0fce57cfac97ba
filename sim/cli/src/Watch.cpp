#include "Watch.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "base/MessagePrefix.h"
#include "base/Platform.h"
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
  // The status change time moves with every write, even one whose modification time was then
  // set back (`cp -p`, `touch -r`); Windows' st_ctime is when the file was made, no change.
  long long changed = 0;
#if defined(__linux__)
  const long long nanoseconds = info.st_mtim.tv_nsec;
  changed = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL +
            static_cast<long long>(info.st_ctim.tv_nsec);
#elif !defined(_WIN32)
  const long long nanoseconds = 0;
  changed = static_cast<long long>(info.st_ctime) * 1000000000LL;
#else
  const long long nanoseconds = 0;
#endif
  return {static_cast<long long>(info.st_mtime) * 1000000000LL + nanoseconds, changed,
          static_cast<long long>(info.st_size), static_cast<unsigned long long>(info.st_ino)};
}

std::vector<std::pair<std::string, std::string>> PluginWatch::settled() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& slot : simulator_.plugins()) {
    const std::string& path = slot->library->path();
    const Stamp stamp = stampOf(path);
    auto [at, added] = files_.try_emplace(path, Watched{stamp, stamp, now, slot->owner});
    Watched& file = at->second;
    // Loaded anew since the last look, not by a watched reload (`plugin load` after an unload,
    // the user's own `plugin reload`): that load took the file as it is, nothing to reload.
    if (file.load != slot->owner) {
      file = Watched{stamp, stamp, now, slot->owner};
      continue;
    }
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

bool PluginWatch::poll(std::vector<std::string>* reloaded) {
  // Names and paths first: a reload replaces the slots.
  const std::vector<std::pair<std::string, std::string>> files = settled();
  for (const auto& [name, path] : files) {
    files_[path].stamp = files_[path].seen;
    if (reload(name, path) && reloaded != nullptr) reloaded->push_back(path);
  }
  return !files.empty();
}

bool PluginWatch::reload(const std::string& name, const std::string& path) {
  Console& console = simulator_.console();
  const std::string what = fmt::format("{} changed", text::quoted(path));
  std::string reason;
  try {
    reason = trialLoad(path, kTrialTimeoutMs);
  } catch (const Error& e) {
    reason = e.what();
  }
  // The run was asked to stop while the file was tried: it ends with its own line.
  if (stopSignal() != 0) return false;
  // The file may have changed again while it was tried: then the next poll tries it anew.
  if (reason.empty() && stampOf(path) != files_[path].stamp) return false;
  if (!reason.empty()) {
    console.err() << kMessagePrefix
                  << text::escaped(fmt::format("{}: not reloaded, the running version stays: {}",
                                               what, reason))
                  << "\n";
    console.err().flush();
    return false;
  }
  // The plug-in's own variables and binds, as the running version left them: the binds of
  // others (the user's at the console, another plug-in's) are no part of what it keeps.
  std::vector<std::string> variables;
  std::map<std::string, std::string> binds;
  if (const PluginSlot* slot = simulator_.findPlugin(name)) {
    for (const Console::Variable* variable : console.variableList()) {
      if (variable->owner == slot->owner) variables.push_back(variable->definition.name);
    }
    for (const auto& [key, bind] : console.binds()) {
      if (bind.owner == slot->owner) binds.emplace(key, bind.line);
    }
  }
  const bool reloaded = simulator_.runLine(reloadLine(name));
  for (const auto& slot : simulator_.plugins()) {
    if (slot->library->path() == path) files_[path].load = slot->owner;
  }
  if (reloaded) {
    // Kept: those the new version registered again (a variable it no longer registers keeps
    // its value at the console, but is no longer the plug-in's).
    const std::size_t kept =
        std::count_if(variables.begin(), variables.end(), [&](const std::string& variableName) {
          const Console::Variable* variable = console.findVariable(variableName);
          return variable != nullptr && variable->owner == files_[path].load;
        });
    // Kept: those still bound to the same line once the new version has loaded.
    const std::size_t bound = std::count_if(binds.begin(), binds.end(), [&](const auto& bind) {
      const auto now = console.binds().find(bind.first);
      return now != console.binds().end() && now->second.line == bind.second;
    });
    console.reply(
        fmt::format("{}: reloaded, its {} variable(s) and {} bind(s) kept", what, kept, bound));
  }
  console.out().flush();
  console.err().flush();
  return reloaded;
}

}  // namespace sim
