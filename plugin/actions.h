#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pluginsdk/plugin.h"

// What the two command handlers reach at the moment they run: the instance's own console and
// game handles, by address. No reference is taken, so a handler is valid only while the
// instance lives; the host removes the commands before it drops the instance.
struct ActionContext {
  std::shared_ptr<CVarManagerWrapper>* cvarManager;
  std::shared_ptr<GameWrapper>* gameWrapper;
};

// `scorewarp`: while enabled, in freeplay or custom training, puts the first game ball on
// goal 1 with the velocity of a shot from where it was towards that goal.
void registerScorewarpCommand(const ActionContext& context);
void onScorewarpCommand(const ActionContext& context, std::vector<std::string> words);

// `toggle_camera`: while enabled, toggles the goal-replay point of view between 0 and 1.
void registerToggleCameraCommand(const ActionContext& context);
void onToggleCameraCommand(const ActionContext& context, std::vector<std::string> words);
