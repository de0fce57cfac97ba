#pragma once

// PLUGINSDK_DECLARE_PLUGIN(ClassName, "Display Name", "version", hostCategory);
//
// Writes what a plug-in library exports for a host (plugin.h), in one line at namespace scope
// of one of its source files:
//   - the record `exports`, whose type name is the class's name as written, with the display
//     name, version text and host category given, and the host revision of this SDK;
//   - the factory `getPlugin`, which makes the library's one instance with `new ClassName()` on
//     its first call and hands out the same handle's address on every call;
//   - the teardown `deleteMe`, which drops that handle (the instance goes unless the host holds
//     a copy).
// ClassName must derive from BakkesModPlugin (publicly) and have a default constructor. The
// texts must be literals: the record is read as data, and its texts must live in the library.
//
// The instance is made with `new`, not std::make_shared: make_shared's type tag is a GNU unique
// symbol that would keep the library in memory after the host closes it, were it exported.
#include <memory>
#include <type_traits>
#include <utility>

#include "pluginsdk/api.h"
#include "pluginsdk/plugin.h"

#define PLUGINSDK_DECLARE_PLUGIN(ClassName, displayNameText, versionString, category)         \
  static_assert(std::is_base_of_v<BakkesModPlugin, ClassName>,                                \
                "PLUGINSDK_DECLARE_PLUGIN: " #ClassName " must derive from BakkesModPlugin"); \
  static_assert(std::is_default_constructible_v<ClassName>,                                   \
                "PLUGINSDK_DECLARE_PLUGIN: " #ClassName " needs a default constructor");      \
  namespace {                                                                                 \
  std::shared_ptr<BakkesModPlugin> pluginsdkInstance;                                         \
  }                                                                                           \
  extern "C" {                                                                                \
  PLUGIN_EXPORT std::shared_ptr<BakkesModPlugin>* getPlugin() {                               \
    if (!pluginsdkInstance) pluginsdkInstance = std::shared_ptr<ClassName>(new ClassName());  \
    return &pluginsdkInstance;                                                                \
  }                                                                                           \
  PLUGIN_EXPORT void deleteMe() {                                                             \
    const std::shared_ptr<BakkesModPlugin> last = std::move(pluginsdkInstance);               \
  }                                                                                           \
  PLUGIN_EXPORT extern const PluginInfo exports;                                              \
  const PluginInfo exports = {.hostRevision = kHostRevision,                                  \
                              .sourcePath = __FILE__,                                         \
                              .typeName = #ClassName,                                         \
                              .displayName = displayNameText,                                 \
                              .versionText = versionString,                                   \
                              .hostCategory = category,                                       \
                              .factoryEntry = &getPlugin,                                     \
                              .teardownEntry = &deleteMe};                                    \
  }                                                                                           \
  static_assert(true, "")
