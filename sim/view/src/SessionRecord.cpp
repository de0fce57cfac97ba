#include "SessionRecord.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/Game.h"
#include "text/Escape.h"

namespace sim {

namespace {

// The most one `sim_run` or `frame` line takes (their commands' limits).
constexpr long kMaxStepsPerLine = 3600L * arena::kStepsPerSecond;
constexpr int kMaxFramesPerLine = 100000;

}  // namespace

void SessionRecord::endSteps(std::string& text) const {
  for (long left = steps_; left > 0;) {
    const long steps = std::min(left, kMaxStepsPerLine);
    // The shortest decimal that reads back as the same step count (Game::run rounds).
    text += fmt::format("sim_run {}\n", static_cast<double>(steps) / arena::kStepsPerSecond);
    left -= steps;
  }
}

void SessionRecord::endStretch() {
  endSteps(text_);
  steps_ = 0;
  for (; frames_ > 0; frames_ -= std::min(frames_, kMaxFramesPerLine)) {
    text_ += fmt::format("frame {}\n", std::min(frames_, kMaxFramesPerLine));
  }
}

void SessionRecord::lineRan(const std::string& line) {
  endStretch();
  text_ += line;
  text_ += '\n';
}

void SessionRecord::reloaded(const std::string& path) {
  endStretch();
  text_ += fmt::format("# reloaded {} here\n", text::quoted(path));
}

void SessionRecord::stepped(bool goal) {
  ++steps_;
  if (!goal) return;
  // `sim_run` stops at a goal: the steps up to it make one line, those after it the next.
  endSteps(text_);
  steps_ = 0;
}

std::string SessionRecord::text() const {
  SessionRecord ended = *this;
  ended.endStretch();
  return ended.text_;
}

}  // namespace sim
