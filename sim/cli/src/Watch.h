#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/Owner.h"

namespace sim {

class Simulator;

// --watch: reloads a loaded plug-in once its file has changed and then stayed as it is for a
// settle time, keeping the running version when the new file cannot load. The path is watched,
// not the file behind it, so a build that replaces the file by a rename is seen as one that
// rewrites it. poll() is called between lines, while the host waits for input, and between the
// live window's frames.
class PluginWatch {
 public:
  // How long a changed file must stay unchanged before it is tried.
  static constexpr std::chrono::milliseconds kSettle{100};
  // How often a wait for input stops to poll.
  static constexpr std::chrono::milliseconds kPollEvery{25};

  explicit PluginWatch(Simulator& simulator) : simulator_(simulator) {}
  // Looks at each loaded plug-in's file; reloads those that changed and settled. True when it
  // wrote anything (a prompt then shows itself again). The paths of the files reloaded are
  // added to `reloaded`, when given.
  bool poll(std::vector<std::string>* reloaded = nullptr);
  // True when poll() would reload a file now.
  bool due();

 private:
  // What a file looked like: a change to any of these is a change of the file.
  struct Stamp {
    long long modified = 0;
    long long statusChanged = 0;
    long long size = -1;
    unsigned long long inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Watched {
    Stamp stamp;  // as loaded, or as last refused
    Stamp seen;   // as last seen changed
    std::chrono::steady_clock::time_point since;
    Owner load = 0;  // the load the stamp is of: a load made otherwise took the file as it was
  };
  // The loaded plug-ins (name, path) whose file changed and settled.
  std::vector<std::pair<std::string, std::string>> settled();
  static Stamp stampOf(const std::string& path);
  // True when the plug-in was reloaded from the new file.
  bool reload(const std::string& name, const std::string& path);

  Simulator& simulator_;
  std::map<std::string, Watched> files_;  // by path
};

// The watch that waits for input polls while it waits; none: waits do not stop.
void setActiveWatch(PluginWatch* watch);
PluginWatch* activeWatch();

}  // namespace sim
