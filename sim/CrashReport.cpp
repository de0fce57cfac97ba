#include "CrashReport.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

namespace sim {

namespace {

// Each running plug-in call has its report line written out in advance, one buffer per level
// of nesting, so that a signal handler only has to write(2) the innermost one.
constexpr int kLevels = 64;
constexpr std::size_t kLineSize = 512;

struct Report {
  char text[kLineSize];
  std::size_t size;
};

Report reports[kLevels];
// Levels entered; a level deeper than kLevels keeps the deepest report written.
std::atomic<int> depth{0};
std::string location;

void append(Report& report, std::string_view text) {
  const std::size_t room = kLineSize - report.size;
  const std::size_t count = std::min(room, text.size());
  std::memcpy(report.text + report.size, text.data(), count);
  report.size += count;
}

}  // namespace

void setCrashLocation(std::string_view where) { location.assign(where); }

void enterCall(std::string_view call) {
  const int level = depth.load(std::memory_order_relaxed);
  if (level < kLevels) {
    Report& report = reports[level];
    report.size = 0;
    append(report, "scorewarp-sim: ");
    if (!location.empty()) {
      append(report, location);
      append(report, ": ");
    }
    append(report, "the plug-in crashed in ");
    append(report, call);
    append(report, ": ");
  }
  depth.store(level + 1, std::memory_order_release);
}

void leaveCall() {
  depth.store(depth.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

void installCrashHandlers() {}

}  // namespace sim
