#include "actions.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "pluginsdk/FloatText.h"

namespace {

// The coordinates line "X = {}, Y = {}, Z = {}", each coordinate written by
// pluginsdk::floatText's rule: written once, field by field, straight into the one buffer the
// logged string is made from.
std::string coordinatesLine(Vector at) {
  char line[3 * pluginsdk::kFloatTextSize + sizeof "X = , Y = , Z = "];
  char* end = line;
  const auto put = [&end](std::string_view text) {
    std::memcpy(end, text.data(), text.size());
    end += text.size();
  };
  put("X = ");
  end = pluginsdk::floatTextTo(end, at.x);
  put(", Y = ");
  end = pluginsdk::floatTextTo(end, at.y);
  put(", Z = ");
  end = pluginsdk::floatTextTo(end, at.z);
  return std::string(line, end);
}

}  // namespace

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
  sharedCvarManager->log(std::string("TEST"));
  sharedCvarManager->log(coordinatesLine(target));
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
