#pragma once

// Symbol visibility of the two libraries on each side of the plug-in boundary.
//
// PLUGINSDK_API marks what the host-side library `pluginsdk` exports; a plug-in imports it.
// PLUGIN_EXPORT marks what a plug-in library exports to the host: its record, factory and
// teardown, and the members of its BakkesModPlugin base. A plug-in library defines
// PLUGIN_BUILDING (pluginsdk has its own copy of the base class and exports it too); on
// Windows, code that only uses these declarations imports them.
#if defined(_WIN32)
#if defined(PLUGINSDK_BUILDING)
#define PLUGINSDK_API __declspec(dllexport)
#else
#define PLUGINSDK_API __declspec(dllimport)
#endif
#if defined(PLUGIN_BUILDING) || defined(PLUGINSDK_BUILDING)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define PLUGINSDK_API __attribute__((visibility("default")))
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
