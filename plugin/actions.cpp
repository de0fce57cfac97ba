#include "actions.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "pluginsdk/FloatText.h"

namespace {

// A coordinate on the console, written by pluginsdk::floatText whatever fmt release is used.
struct Coordinate {
  float value;
};

}  // namespace

template <>
struct fmt::formatter<Coordinate> : fmt::formatter<std::string_view> {
  template <class FormatContext>
  auto format(Coordinate c, FormatContext& ctx) const -> decltype(ctx.out()) {
    return fmt::formatter<std::string_view>::format(pluginsdk::floatText(c.value), ctx);
  }
};

// The handlers are the library's own: the host reaches them only through the commands.
static void onScorewarpCommand(const ActionContext& context, std::vector<std::string> words);
static void onToggleCameraCommand(const ActionContext& context, std::vector<std::string> words);

void registerScorewarpCommand(const ActionContext& context) {
  (*context.cvarManager)
      ->registerNotifier(
          names::kScorewarpCommand,
          [context](std::vector<std::string> words) {
            onScorewarpCommand(context, std::move(words));
          },
          "Puts the ball in the goal", 0);
}

static void onScorewarpCommand(const ActionContext& context, std::vector<std::string> /*words*/) {
  if (!pluginEnabled) return;
  const std::shared_ptr<GameWrapper>& game = *context.gameWrapper;
  if (!game->IsInFreeplay() && !game->IsInCustomTraining()) return;

  ServerWrapper server = game->GetGameEventAsServer();
  if (!server) return;
  CarWrapper car = server.GetCars().Get(0);
  if (!car) return;
  BallWrapper ball = server.GetGameBalls().Get(0);
  if (!ball) return;

  const Vector ballPosition = server.GetBall().GetLocation();
  const Vector target = server.GetGoalLocation(1);
  sharedCvarManager->log(fmt::format("TEST"));
  sharedCvarManager->log(fmt::format("X = {}, Y = {}, Z = {}", Coordinate{target.x},
                                     Coordinate{target.y}, Coordinate{target.z}));
  const Vector shot = server.GenerateShot(ballPosition, target, 1999.0f);
  ball.SetLocation(server.GetGoals().Get(1).GetLocation());
  server.GetBall().SetVelocity(shot);
}

void registerToggleCameraCommand(const ActionContext& context) {
  (*context.cvarManager)
      ->registerNotifier(
          names::kToggleCameraCommand,
          [context](std::vector<std::string> words) {
            onToggleCameraCommand(context, std::move(words));
          },
          "toggle between DirectorCam and POVCam", 0);
}

static void onToggleCameraCommand(const ActionContext& context,
                                  std::vector<std::string> /*words*/) {
  if (!pluginEnabled) return;
  (*context.cvarManager)->executeCommand("toggle cl_goalreplay_pov 0 1", true);
}
