#pragma once

// Every name the plug-in gives the host or asks it for, spelled here once: its own names, its
// console commands and variables, the keys it binds at load and its window's menu key.
namespace names {

// The record's type name, which is also the settings panel's name, and its display name, which
// is also the window's title.
inline constexpr const char* kTypeName = "ScorewarpPlugin";
inline constexpr const char* kDisplayName = "Scorewarp Plugin";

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

// The name `togglemenu` opens and closes the plug-in's window with.
inline constexpr const char* kMenuKey = "Scorewarp_Plugin";

}  // namespace names
