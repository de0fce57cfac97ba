#pragma once

#include <memory>

#include "pluginsdk/plugin.h"

// Module state the command handlers read. Both live as long as the library: a new instance in
// the same library sees them as the last one left them.

// The console, copied by onLoad as its first step and never cleared, for the scorewarp
// command's log lines.
extern std::shared_ptr<CVarManagerWrapper> sharedCvarManager;
// plugin_enabled's bool value, as its change callback last wrote it; false until then. While it
// is false, both commands do nothing.
extern bool pluginEnabled;

// What the two command handlers reach at the moment they run: the instance's own console and
// game handles, by address. No reference is taken, so a handler is valid only while the
// instance lives; the host removes the commands before it drops the instance.
struct ActionContext {
  std::shared_ptr<CVarManagerWrapper>* cvarManager;
  std::shared_ptr<GameWrapper>* gameWrapper;
};

// Registers `scorewarp`: while enabled, in freeplay or custom training, it logs "TEST" and the
// target's coordinates, then puts the first game ball on goal 1 with the velocity of a shot
// from where the ball was towards the target. It does nothing, and logs nothing, while
// disabled, in another mode, or when the server, its first car or its first ball is missing.
// Its words are ignored.
void registerScorewarpCommand(const ActionContext& context);

// Registers `toggle_camera`: while enabled, runs `toggle cl_goalreplay_pov 0 1`, switching the
// goal-replay point of view between the director's and the player's. Does nothing while
// disabled. Its words are ignored.
void registerToggleCameraCommand(const ActionContext& context);
