#include "loading/PluginCall.h"

#include "loading/CrashReport.h"

#include <fmt/format.h>

#include <exception>
#include <new>
#include <typeinfo>
#include <utility>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

#include "Demangle.h"

namespace sim {

namespace {

// The name of `type` as the source spells it, where the runtime can demangle it.
std::string typeName(const std::type_info& type) {
  const char* name = type.name();
  if (name == nullptr) return "";
  if (std::optional<std::string> demangled = demangle(name)) return *demangled;
  return name;
}

// The name of the type of the exception being handled; empty where the runtime cannot say.
std::string currentExceptionType() {
#if defined(__GLIBCXX__)
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type != nullptr ? typeName(*type) : std::string();
#else
  return {};
#endif
}

// What the exception being handled says, after its type: `it threw std::invalid_argument: stoi`
// (a what() alone, "stoi", does not say what went wrong). A std::exception whose what() is null
// or empty is named by its type alone.
std::string describeCurrent() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    const char* what = e.what();
    if (what != nullptr && *what != '\0') return "it threw " + typeName(typeid(e)) + ": " + what;
    return "it threw " + typeName(typeid(e)) + " with no message";
  } catch (...) {
    const std::string type = currentExceptionType();
    return type.empty() ? "it threw an exception" : "it threw an exception of type " + type;
  }
}

}  // namespace

PluginError::PluginError(std::string_view call, std::string reason)
    : PlainError(fmt::format("plug-in {} failed: {}", call, reason)),
      call_(call),
      reason_(std::move(reason)) {}

namespace detail {

std::string currentFailure() noexcept {
  // Describing the failure may fail in turn (a text that cannot be copied for want of memory):
  // the call still gets a message.
  try {
    return describeCurrent();
  } catch (...) {
  }
  try {
    return "it threw an exception that could not be described";
  } catch (...) {
    return {};
  }
}

RunningCall::RunningCall(std::string_view call) { enterCall(call); }

RunningCall::~RunningCall() { leaveCall(); }

}  // namespace detail

}  // namespace sim
