/*
 * Implements the plug-in's two console commands. Registering one stores a small closure with the
 * backend, and a later console line runs it and enters the handler. Both handlers first read
 * pluginEnabled, so switching the plug-in on or off takes effect without registering again. The
 * scorewarp handler then checks the game mode and objects before it changes anything, while the
 * camera handler just runs another console line.
 */
#include "actions.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "text/FloatText.h"

namespace {

// The coordinates line "X = {}, Y = {}, Z = {}", each coordinate written by
// text::floatText's rule whatever fmt release is used; formatted once, with the format
// compiled, into the string the line is logged as.
std::string coordinatesLine(Vector at) {
  char x[text::kFloatTextSize];
  char y[text::kFloatTextSize];
  char z[text::kFloatTextSize];
  const std::string_view xText(x, text::floatTextTo(x, at.x));
  const std::string_view yText(y, text::floatTextTo(y, at.y));
  const std::string_view zText(z, text::floatTextTo(z, at.z));
  // Room for three coordinates of full size plus the fixed text: 16 characters, and one more byte
  // because sizeof counts the closing NUL. format_to adds no NUL, so the length comes from the end
  // pointer.
  char line[3 * text::kFloatTextSize + sizeof "X = , Y = , Z = "];
  const char* end =
      fmt::format_to(line, FMT_COMPILE("X = {}, Y = {}, Z = {}"), xText, yText, zText);
  return std::string(line, static_cast<std::size_t>(end - line));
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
            // The closure owns a copy of the context, since the one in onLoad is a local that is
            // gone by the time the command runs.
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
  // The car serves only as a condition: without one the command stops before it logs or moves
  // anything.
  CarWrapper car = server.GetCars().Get(0);
  if (!car) return;
  BallWrapper ball = server.GetGameBalls().Get(0);
  if (!ball) return;

  // Read before the ball is moved, because the shot has to start from where the ball was. Once
  // SetLocation has run, that position is lost.
  const Vector ballPosition = server.GetBall().GetLocation();
  const Vector target = server.GetGoalLocation(names::kTargetGoal);
  sharedCvarManager->log(std::string("TEST"));
  sharedCvarManager->log(coordinatesLine(target));
  const Vector shot = server.GenerateShot(ballPosition, target, names::kShotSpeed);
  ball.SetLocation(server.GetGoals().Get(names::kTargetGoal).GetLocation());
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
  // Tested on each run, so the command stays registered but idle while the plug-in is disabled.
  if (!pluginEnabled) return;
  (*context.cvarManager)->executeCommand(names::kCameraToggleLine, true);
}
