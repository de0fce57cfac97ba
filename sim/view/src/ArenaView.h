#pragma once

#include <cstdint>
#include <vector>

#include "game/Game.h"

namespace sim {

// The arena window of the host's view: the field seen from above, to scale, with both goals,
// the car, the ball, a strip beside the field that shows the ball's height, the path of the
// ball's flight as the physics steps it, and a mark while the ball is in a goal.
class ArenaView {
 public:
  // Draws the window at (x, y) of that size in the current Dear ImGui frame. Reads `game`
  // only: the path is stepped on a copy of it.
  void draw(const Game& game, float x, float y, float width, float height);

  // The points of the ball's flight, from where it was when the flight was first seen to where
  // it comes to rest or, once in a goal, meets the net (at most kPathSeconds later); empty
  // while the ball rests.
  const std::vector<Vector>& path() const { return path_; }
  static constexpr int kPathSeconds = 5;

 private:
  // Keeps the remembered flight while the ball is still on it; else steps a new one.
  void followBall(const Game& game);

  std::vector<Vector> path_;
  std::uint64_t pathBall_ = 0;
};

}  // namespace sim
