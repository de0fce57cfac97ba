#include "ArenaView.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>

namespace sim {

using namespace arena;

namespace {

constexpr ImU32 kGrass = IM_COL32(38, 92, 52, 255);
constexpr ImU32 kLines = IM_COL32(225, 235, 225, 255);
constexpr ImU32 kGoalColour[2] = {IM_COL32(60, 120, 235, 255), IM_COL32(245, 150, 40, 255)};
constexpr ImU32 kCar = IM_COL32(70, 170, 255, 255);
constexpr ImU32 kBall = IM_COL32(250, 250, 250, 255);
constexpr ImU32 kBallEdge = IM_COL32(20, 20, 20, 255);
constexpr ImU32 kPath = IM_COL32(255, 255, 150, 255);
constexpr ImU32 kGoalMark = IM_COL32(255, 230, 60, 255);
constexpr float kStripWidth = 44.0f;
constexpr float kFieldLength = 2.0f * (kHalfLength + kGoalDepth);  // goal back to goal back

// Game units to screen pixels: the field lies lengthwise, goal 0 on the left, x up.
struct Projection {
  ImVec2 centre;
  float scale;
  ImVec2 operator()(Vector p) const { return {centre.x + p.y * scale, centre.y - p.x * scale}; }
  ImVec2 operator()(float x, float y) const { return (*this)(Vector{x, y, 0.0f}); }
};

void drawField(ImDrawList& draw, const Projection& at, const Game& game, int goalIn) {
  draw.AddRectFilled(at(kHalfWidth, -kHalfLength), at(-kHalfWidth, kHalfLength), kGrass);
  for (int goal = 0; goal < 2; ++goal) {
    const float line = goal == 0 ? -kHalfLength : kHalfLength;
    const float back = goal == 0 ? -kHalfLength - kGoalDepth : kHalfLength + kGoalDepth;
    ImVec2 a = at(kGoalHalfWidth, std::min(line, back));
    ImVec2 b = at(-kGoalHalfWidth, std::max(line, back));
    // A goal the ball is in is lit and framed with the mark's colour.
    const bool scored = goal == goalIn;
    draw.AddRectFilled(a, b, scored ? kGoalColour[goal] : (kGoalColour[goal] & 0x80FFFFFFu));
    draw.AddRect(a, b, scored ? kGoalMark : kGoalColour[goal], 0.0f, 0, scored ? 4.0f : 2.0f);
  }
  draw.AddRect(at(kHalfWidth, -kHalfLength), at(-kHalfWidth, kHalfLength), kLines, 0.0f, 0, 2.0f);
  draw.AddLine(at(kHalfWidth, 0.0f), at(-kHalfWidth, 0.0f), kLines, 1.5f);
  draw.AddCircle(at(0.0f, 0.0f), 1000.0f * at.scale, kLines, 48, 1.5f);
  draw.AddCircleFilled(at(0.0f, 0.0f), 3.0f, kLines);
  // The goal list's entries, where the plug-in reads the goals from.
  for (const Vector& goal : game.goals) {
    const ImVec2 p = at(goal);
    draw.AddLine({p.x - 4, p.y - 4}, {p.x + 4, p.y + 4}, kLines);
    draw.AddLine({p.x - 4, p.y + 4}, {p.x + 4, p.y - 4}, kLines);
  }
}

// The ball's height beside the field: floor at the bottom, ceiling at the top, the goals'
// crossbar marked.
void drawHeightStrip(ImDrawList& draw, ImVec2 min, ImVec2 max, const Game& game) {
  draw.AddRectFilled(min, max, IM_COL32(30, 30, 36, 255));
  draw.AddRect(min, max, kLines);
  auto level = [&](float z) { return max.y - (max.y - min.y) * z / kCeiling; };
  const float bar = level(kGoalHeight);
  draw.AddLine({min.x, bar}, {max.x, bar}, kGoalColour[1], 1.5f);
  draw.AddText({min.x + 2, bar - 14}, kLines, "bar");
  draw.AddText({min.x + 2, min.y + 2}, kLines, "z");
  if (game.balls.empty()) return;
  const Vector& ball = game.balls.front().location;
  const float y = level(std::clamp(ball.z, 0.0f, kCeiling));
  const float mid = (min.x + max.x) / 2.0f;
  draw.AddCircleFilled({mid, y}, 6.0f, kBall);
  draw.AddCircle({mid, y}, 6.0f, kBallEdge);
  char text[16];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(ball.z));
  draw.AddText({min.x + 2, std::min(y + 8.0f, max.y - 14.0f)}, kLines, text);
}

}  // namespace

void ArenaView::followBall(const Game& game) {
  if (game.balls.empty()) {
    path_.clear();
    return;
  }
  const Actor& ball = game.balls.front();
  const bool still = ball.velocity.x == 0.0f && ball.velocity.y == 0.0f && ball.velocity.z == 0.0f;
  auto onPath = [&](const Vector& p) {
    return std::abs(p.x - ball.location.x) < 1.0f && std::abs(p.y - ball.location.y) < 1.0f &&
           std::abs(p.z - ball.location.z) < 1.0f;
  };
  if (ball.serial == pathBall_ && std::any_of(path_.begin(), path_.end(), onPath)) return;
  path_.clear();
  pathBall_ = ball.serial;
  // A ball already in a goal has finished its shot, and one between a goal and the kick-off
  // plays out a round that is over: what follows is no shot's path.
  if (still || goalAt(ball.location) || game.betweenRounds()) return;
  Game flight = game;  // the physics steps a copy; the game itself is only read
  flight.balls.resize(1);
  path_.push_back(ball.location);
  // Into a goal, the path follows the ball on until the net turns it back.
  float entrySpeed = 0.0f;
  for (int step = 0; step < kPathSeconds * kStepsPerSecond; ++step) {
    const bool scored = flight.step().has_value();
    const Actor& now = flight.balls.front();
    path_.push_back(now.location);
    if (scored) entrySpeed = now.velocity.y;
    const bool rests = now.velocity.x == 0.0f && now.velocity.y == 0.0f && now.velocity.z == 0.0f;
    if (rests || (entrySpeed != 0.0f && now.velocity.y * entrySpeed <= 0.0f)) break;
  }
}

void ArenaView::draw(const Game& game, float x, float y, float width, float height) {
  // The host's own window: fixed, and never taking the focus (and so an open selector) from
  // the plug-in's windows by appearing.
  constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_NoFocusOnAppearing;
  followBall(game);
  ImGui::SetNextWindowPos({x, y});
  ImGui::SetNextWindowSize({width, height});
  // The arena is the game's picture, not UI: the pointer over it belongs to the game.
  if (!ImGui::Begin("Arena", nullptr, kFixed | ImGuiWindowFlags_NoInputs)) {
    ImGui::End();
    return;
  }
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float fieldWidth = avail.x - kStripWidth - 8.0f;
  const float scale = std::min(fieldWidth / kFieldLength, avail.y / (2.0f * kHalfWidth));
  const Projection at{{min.x + fieldWidth / 2.0f, min.y + avail.y / 2.0f}, scale};

  // The goal game ball 0 is in; -1 for none.
  const int goalIn = game.balls.empty() ? -1 : goalAt(game.balls.front().location).value_or(-1);
  drawField(draw, at, game, goalIn);

  if (path_.size() > 1) {
    std::vector<ImVec2> points;
    points.reserve(path_.size());
    for (const Vector& p : path_) points.push_back(at(p));
    draw.AddPolyline(points.data(), static_cast<int>(points.size()), kPath, 0, 2.0f);
  }
  for (const Actor& car : game.cars) {
    // A car is about 118 long and 84 wide; drawn no smaller than a few pixels.
    const ImVec2 c = at(car.location);
    const float halfLength = std::max(59.0f * scale, 7.0f);
    const float halfWidth = std::max(42.0f * scale, 5.0f);
    draw.AddRectFilled({c.x - halfLength, c.y - halfWidth}, {c.x + halfLength, c.y + halfWidth},
                       kCar, 2.0f);
  }
  for (const Actor& ball : game.balls) {
    const ImVec2 c = at(ball.location);
    const float radius = std::max(kBallRadius * scale, 6.0f);
    draw.AddCircleFilled(c, radius, kBall);
    draw.AddCircle(c, radius, kBallEdge, 0, 1.5f);
  }
  if (goalIn >= 0) {
    const char* text = goalIn == 0 ? "GOAL 0" : "GOAL 1";
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize() * 3.0f;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    const ImVec2 spot(at.centre.x - extent.x / 2.0f, min.y + 8.0f);
    draw.AddRectFilled({spot.x - 8, spot.y - 4}, {spot.x + extent.x + 8, spot.y + extent.y + 4},
                       IM_COL32(0, 0, 0, 200), 4.0f);
    draw.AddText(font, size, spot, kGoalMark, text);
  }
  const float stripLeft = min.x + avail.x - kStripWidth;
  drawHeightStrip(draw, {stripLeft, min.y}, {stripLeft + kStripWidth, min.y + avail.y}, game);
  ImGui::End();
}

}  // namespace sim
