#pragma once

#include <string>

namespace sim {

// A live window's session written as console lines that replay it (`--window --record=FILE`):
// what the window ran, in order, with the game's physics steps and the frames drawn between,
// so that `scorewarp-sim -f FILE` reaches the same game state at each line.
//
// A stretch of frames with no line in it is written as `sim_run SECONDS` for its physics steps
// (cut at each goal, where `sim_run` stops) and then `frame N` for its frames: the game time
// at each line is the live one to the step; within a stretch the frames come after its
// physics.
class SessionRecord {
 public:
  // Starts the record with `header`: the comment on how it was made and the lines the run was
  // given before the window opened, each ending in a newline.
  explicit SessionRecord(std::string header) : text_(std::move(header)) {}

  // A line typed into the console pane, or a bound key's `press KEY`, ran.
  void lineRan(const std::string& line);
  // The physics took one step; `goal` when it ended in a goal.
  void stepped(bool goal);
  // The plug-in of the file `path` was reloaded (--watch): a comment, since a replay does not
  // rebuild files; its own lines run the file as it is then.
  void reloaded(const std::string& path);
  // A frame was drawn.
  void frameDrawn() { ++frames_; }

  // The whole record so far, with the stretch not yet ended.
  std::string text() const;

 private:
  void endSteps(std::string& text) const;
  void endStretch();

  std::string text_;
  long steps_ = 0;
  int frames_ = 0;
};

}  // namespace sim
