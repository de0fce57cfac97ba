/*
 * Puts a plug-in's failure into words and marks which plug-in call is running. currentFailure
 * turns the exception in flight into a reason, PluginError joins a reason to the call's name, and
 * RunningCall keeps the crash report in step.
 */
#include "PluginCall.h"

#include "CrashReport.h"

#include <fmt/format.h>

#include <exception>
#include <new>
#include <typeinfo>
#include <utility>

#if defined(__GLIBCXX__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

namespace sim {

namespace {

// The name of the type of the exception being handled, as the source spells it; empty where
// the runtime cannot say.
std::string currentExceptionType() {
#if defined(__GLIBCXX__)
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return {};
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type->name());
#else
  return {};
#endif
}

}  // namespace

PluginError::PluginError(std::string_view call, std::string reason)
    : PlainError(fmt::format("plug-in {} failed: {}", call, reason)),
      call_(call),
      reason_(std::move(reason)) {}

namespace detail {

// Call it only inside a catch block: with no exception in flight, the bare throw ends the program.
std::string currentFailure() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    // Reached by types outside std::exception; a thrown int reads "it threw an exception of type
    // int".
    const std::string type = currentExceptionType();
    return type.empty() ? "it threw an exception" : "it threw an exception of type " + type;
  }
}

RunningCall::RunningCall(std::string_view call) { enterCall(call); }

// Runs during unwinding too, so each enterCall is matched even when the plug-in throws.
RunningCall::~RunningCall() { leaveCall(); }

}  // namespace detail

}  // namespace sim
