// The checks that look at the library through a handle of their own, before any host loads it.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "CheckList.h"
#include "loading/PluginCall.h"
#include "text/Escape.h"

namespace sim::check {

namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

void requireUnfilled(const BakkesModPlugin& plugin, std::string_view which) {
  require(!plugin.cvarManager, fmt::format("{} has cvarManager set before the host", which));
  require(!plugin.gameWrapper, fmt::format("{} has gameWrapper set before the host", which));
}

// A name the host shows as a list entry, a tab or a title: one line, not empty.
void requireShowable(std::string_view call, const std::string& name) {
  require(!name.empty(), fmt::format("{} is empty", call));
  const bool oneLine = std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  require(oneLine, fmt::format("{} {} holds a control character", call, text::quoted(name)));
}

}  // namespace

// Guards against a path that is no file, or no library this system can load with its
// dependencies.
std::string checkOpens(Subject& s) {
  try {
    s.library = openPluginFile(s.path);
  } catch (const LoadError& e) {
    throw CheckFailed(e.reason());
  }
  return {};
}

// Guards against a missing export, and record entries that are not the exported functions.
std::string checkExports(Subject& s) {
  const Exports exports = resolveExports(s.library);
  const std::string missing = missingExports(s.library, exports);
  require(missing.empty(), missing);
  s.getPlugin = exports.getPlugin;
  s.deleteMe = exports.deleteMe;
  return {};
}

// Guards against a record the host would misread: one for another host revision, a symbol
// shorter than the record, a text pointer that is null or outside the library. The loader
// refuses the same records with the same reasons.
std::string checkRecord(Subject& s) {
  const Exports exports = resolveExports(s.library);
  const std::string fault = recordFault(exports);
  require(fault.empty(), fault);
  require(exports.info->factoryEntry == exports.getPlugin,
          "the record's factoryEntry is not getPlugin");
  require(exports.info->teardownEntry == exports.deleteMe,
          "the record's teardownEntry is not deleteMe");
  return {};
}

// Guards against a factory that builds an instance per call, moves its handle, or hands over
// an instance with the host's console or game already set.
std::string checkSingleInstance(Subject& s) {
  std::shared_ptr<BakkesModPlugin>* first = pluginCall(calls::getPlugin, s.getPlugin);
  s.created = true;
  require(first != nullptr, "getPlugin returned a null address");
  BakkesModPlugin* instance = first->get();
  require(instance != nullptr, "getPlugin's handle holds no instance");
  std::shared_ptr<BakkesModPlugin>* second = pluginCall(calls::getPlugin, s.getPlugin);
  require(second == first, "a second getPlugin returned another address");
  require(second->get() == instance, "a second getPlugin replaced the instance");
  requireUnfilled(*instance, "the instance");
  s.instance = *first;
  return {};
}

// Guards against a deleteMe that keeps the instance or breaks when called twice, and a
// factory that cannot build a new instance after it.
std::string checkTeardown(Subject& s) {
  std::shared_ptr<BakkesModPlugin>* handle = pluginCall(calls::getPlugin, s.getPlugin);
  pluginCall(calls::deleteMe, s.deleteMe);
  require(!*handle, "deleteMe left the instance in getPlugin's handle");
  require(s.instance.use_count() == 1, "after deleteMe the library still holds the instance");
  pluginCall(calls::deleteMe, s.deleteMe);
  require(!*handle, "a second deleteMe filled getPlugin's handle");
  // The host still holds the old instance, so a new one cannot share its address.
  std::shared_ptr<BakkesModPlugin>* again = pluginCall(calls::getPlugin, s.getPlugin);
  require(again == handle, "getPlugin after deleteMe returned another address");
  require(*again != nullptr && again->get() != s.instance.get(),
          "getPlugin after deleteMe built no new instance");
  requireUnfilled(**again, "the new instance");
  s.instance = *again;
  return {};
}

// Guards against a settings panel or window the host cannot reach from the BakkesModPlugin
// pointer, or names that leave it nothing to list, toggle or title, or that break its line.
std::string checkInterfaces(Subject& s) {
  require(s.instance != nullptr, "no instance to look at");
  auto* settings = dynamic_cast<PluginSettingsWindow*>(s.instance.get());
  auto* window = dynamic_cast<PluginWindow*>(s.instance.get());
  std::vector<std::string> absent;
  if (settings != nullptr) {
    requireShowable(calls::settingsName,
                    pluginCall(calls::settingsName, [&] { return settings->settingsName(); }));
  } else {
    absent.emplace_back("no settings panel");
  }
  if (window != nullptr) {
    requireShowable(calls::menuKey, pluginCall(calls::menuKey, [&] { return window->menuKey(); }));
    requireShowable(calls::titleText,
                    pluginCall(calls::titleText, [&] { return window->titleText(); }));
  } else {
    absent.emplace_back("no window");
  }
  return absent.empty() ? std::string() : joined(absent);
}

}  // namespace sim::check
