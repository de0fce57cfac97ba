#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/Error.h"
#include "loading/FloatingPointMode.h"
#include "pluginsdk/plugin.h"

namespace sim {

// The host's calls into a plug-in, by the name a failure, a check and a crash report give them:
// the library's entry points, the members of the plug-in's interfaces (plugin.h), and the
// library's own constructors and destructors, which run as it opens and closes.
namespace calls {
inline constexpr const char* getPlugin = kFactoryExport;
inline constexpr const char* deleteMe = kTeardownExport;
inline constexpr const char* onLoad = "onLoad";
inline constexpr const char* onUnload = "onUnload";
inline constexpr const char* setUiContext = "setUiContext";
inline constexpr const char* settingsName = "settingsName";
inline constexpr const char* drawSettings = "drawSettings";
inline constexpr const char* drawWindow = "drawWindow";
inline constexpr const char* menuKey = "menuKey";
inline constexpr const char* titleText = "titleText";
inline constexpr const char* blocksGameInput = "blocksGameInput";
inline constexpr const char* windowOpened = "windowOpened";
inline constexpr const char* windowClosed = "windowClosed";
inline constexpr const char* libraryConstructors = "library constructors";
inline constexpr const char* libraryDestructors = "library destructors";
}  // namespace calls

// A call into plug-in code failed: the plug-in threw. The message names the call ("plug-in
// command scorewarp failed: ...") and stands alone, so the line runner prints it as it is.
class PluginError : public PlainError {
 public:
  PluginError(std::string_view call, std::string reason);
  // The call that failed, and what it threw ("it threw an exception of type int").
  const std::string& call() const { return call_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string call_;
  std::string reason_;
};

namespace detail {
// What the exception being handled says, for a message: its what(), or, where that is null or
// empty, "it threw TYPE with no message"; for an exception of no std::exception type, "it threw
// an exception of type TYPE". Never throws: a failure while describing it still gives a text.
std::string currentFailure() noexcept;
// Marks the plug-in call `call` as running for the crash report, until destroyed.
class RunningCall {
 public:
  explicit RunningCall(std::string_view call);
  ~RunningCall();
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;
};
}  // namespace detail

// Runs `body`, a call into the plug-in's code named `call` ("onLoad", "command scorewarp",
// "drawSettings", ...), and returns what it returns. Any exception it throws, of any type, is
// turned into a PluginError naming the call; nothing else of the host's is touched. While it
// runs, a crash is reported against `call`, which must stay valid until it returns. The host's
// floating-point mode is back when it returns or throws (KeepFloatingPointMode). Every call
// from the host into a plug-in goes through here.
template <class Body>
decltype(auto) pluginCall(std::string_view call, Body&& body) {
  const KeepFloatingPointMode floatingPoint;
  detail::RunningCall running(call);
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    throw PluginError(call, detail::currentFailure());
  }
}

}  // namespace sim
