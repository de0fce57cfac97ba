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

// PLUGINSDK_INTERFACE marks the interfaces a plug-in's class may implement besides its base
// (PluginSettingsWindow, PluginWindow): the host asks for them by type information, whose one
// exported copy is pluginsdk's. A plug-in keeps its own copies of their tables of virtual
// operations and type information to itself, on Windows as an ELF plug-in does through its
// export list (plugin-exports.map), so that a DLL exports what an ELF plug-in exports.
#if defined(_WIN32) && defined(PLUGIN_BUILDING) && !defined(PLUGINSDK_BUILDING)
#define PLUGINSDK_INTERFACE
#else
#define PLUGINSDK_INTERFACE PLUGIN_EXPORT
#endif
