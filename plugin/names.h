#pragma once

// Every name and fixed value the plug-in gives the host or asks it for, spelled here once: its
// own names and version, its console commands and variables, the keys it binds at load, its
// window's menu key, the lines it runs and what its shot aims at.

#ifndef SCOREWARP_VERSION
#error "SCOREWARP_VERSION must be defined by the build (the version of the CMake project)"
#endif

namespace names {

// The record's type name, which is also the settings panel's name, and its display name, which
// is also the window's title.
inline constexpr const char* kTypeName = "ScorewarpPlugin";
inline constexpr const char* kDisplayName = "Scorewarp Plugin";
// The record's version text: the CMake project's version, given by the build.
inline constexpr const char* kVersion = SCOREWARP_VERSION;
// The group the record files the plug-in under in the host's plug-in list.
inline constexpr int kHostCategory = 3;

// Console commands (actions.cpp).
inline constexpr const char* kScorewarpCommand = "scorewarp";
inline constexpr const char* kToggleCameraCommand = "toggle_camera";

// Console variables: the on/off switch, and the keys the two commands are bound to, which the
// settings panel writes and onUnload reads.
inline constexpr const char* kEnabledVariable = "plugin_enabled";
inline constexpr const char* kScorewarpKeyVariable = "plugin_bind";
inline constexpr const char* kCameraKeyVariable = "camera_bind";

// The keys bound at load; the settings panel's selectors start on their rows.
inline constexpr const char* kScorewarpDefaultKey = "Zero";
inline constexpr const char* kCameraDefaultKey = "Nine";

// The name `togglemenu` opens and closes the plug-in's window with, and the start of the line
// the window runs to close itself (the menu key follows it).
inline constexpr const char* kMenuKey = "Scorewarp_Plugin";
inline constexpr const char* kMenuTogglePrefix = "togglemenu ";

// The line toggle_camera runs: switches the goal-replay point of view between the director's
// and the player's.
inline constexpr const char* kCameraToggleLine = "toggle cl_goalreplay_pov 0 1";

// The goal the scorewarp command puts the ball in (its index in the server's goals), and the
// speed of the shot the ball is given towards it.
inline constexpr int kTargetGoal = 1;
inline constexpr float kShotSpeed = 1999.0f;

}  // namespace names
