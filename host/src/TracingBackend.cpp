/*
 * Sits between the wrappers and another backend, turning calls into text lines for the sink and
 * passing them on with the same arguments. Calls without a result are traced before they are
 * forwarded, calls with one afterwards, because the line shows the result. Handles from the inner
 * backend are returned unchanged; the wrappers bind them to this tracer, so later calls on them
 * arrive here too. Location and velocity calls first ask whether the object is gone, and if so
 * never reach the matching inner call.
 */
#include "pluginsdk/TracingBackend.h"

#include <fmt/format.h>

#include <utility>

#include "pluginsdk/CVarWrapper.h"
#include "text/Escape.h"
#include "text/FloatText.h"

namespace pluginsdk {

using text::floatText;
using text::quoted;
using text::vectorText;

namespace {
const char* boolText(bool value) { return value ? "true" : "false"; }
}  // namespace

// The tracer owns its sink and options but only refers to `inner`, which must outlive it.
TracingBackend::TracingBackend(Backend& inner, std::function<void(std::string_view)> sink,
                               Options options)
    : inner_(inner), sink_(std::move(sink)), options_(options) {}

TracingBackend::TracingBackend(Backend& inner, std::function<void(std::string_view)> sink)
    : TracingBackend(inner, std::move(sink), Options{}) {}

std::string TracingBackend::handle(ObjectRef ref) const {
  std::string text(kindName(ref.kind));
  // Id 0 marks an empty handle and is never printed as a number. With ids on, a car with id 4
  // gives `CarWrapper#4`; with id 0 it gives `CarWrapper(empty)`.
  if (ref.id == 0) return text + "(empty)";
  if (options_.ids) text += fmt::format("#{}", ref.id);
  return text;
}

std::string TracingBackend::called(const Operation& operation, ObjectRef ref) const {
  if (!options_.ids) return std::string(operation.name);
  // The class comes from the operation, not from the handle's kind, so a location read on car 4
  // starts with `ActorWrapper#4::`, the class that declares the method.
  return fmt::format("{}#{}::{}", operation.className, ref.id, operation.method());
}

// The sink runs synchronously and gets a view of this local string, so it must copy the text if it
// keeps it. An empty std::function here would throw std::bad_function_call.
void TracingBackend::emit(std::string line) const { sink_(line); }

void TracingBackend::retain(ObjectRef ref) {
  // The option silences only the line; the reference count must change either way, so the call
  // below is unconditional.
  if (options_.references) emit("retain " + handle(ref));
  inner_.retain(ref);
}

void TracingBackend::release(ObjectRef ref) {
  if (options_.references) emit("release " + handle(ref));
  inner_.release(ref);
}

void TracingBackend::emptyReceiver(HandleKind kind, std::string_view operation) {
  // Only the kind is passed in, so this line shows no id even with ids on, e.g.
  // `ActorWrapper::SetVelocity() on CarWrapper(empty): ignored`.
  emit(fmt::format("{}() on {}(empty): ignored", operation, kindName(kind)));
  inner_.emptyReceiver(kind, operation);
}

void TracingBackend::log(const std::string& text) {
  emit(fmt::format("{}({})", op::CVarManagerWrapper::log.name, quoted(text)));
  inner_.log(text);
}

ObjectRef TracingBackend::registerCvar(const CVarDefinition& d) {
  // Arguments appear in the order of CVarManagerWrapper::registerCvar. Both limits are written
  // even when their flag is false, so `false, 0.0` means that no limit is set, not a limit of
  // zero.
  std::string call =
      fmt::format("{}({}, {}, {}, {}, {}, {}, {}, {}, {})",
                  op::CVarManagerWrapper::registerCvar.name, quoted(d.name), quoted(d.defaultValue),
                  quoted(d.description), boolText(d.searchable), boolText(d.hasMin),
                  floatText(d.min), boolText(d.hasMax), floatText(d.max), boolText(d.saveToConfig));
  ObjectRef result = inner_.registerCvar(d);
  emit(call + " -> " + handle(result));
  return result;
}

void TracingBackend::registerNotifier(const std::string& name, NotifierHandler handler,
                                      const std::string& description, unsigned char permissions) {
  // A callable has no text form, so a fixed placeholder stands in its position; permissions are
  // written as a decimal number.
  emit(fmt::format("{}({}, <function>, {}, {})", op::CVarManagerWrapper::registerNotifier.name,
                   quoted(name), quoted(description), static_cast<int>(permissions)));
  inner_.registerNotifier(name, std::move(handler), description, permissions);
}

void TracingBackend::setBind(const std::string& key, const std::string& command) {
  emit(fmt::format("{}({}, {})", op::CVarManagerWrapper::setBind.name, quoted(key),
                   quoted(command)));
  inner_.setBind(key, command);
}

void TracingBackend::removeBind(const std::string& key) {
  emit(fmt::format("{}({})", op::CVarManagerWrapper::removeBind.name, quoted(key)));
  inner_.removeBind(key);
}

ObjectRef TracingBackend::getCvar(const std::string& name) {
  ObjectRef result = inner_.getCvar(name);
  emit(fmt::format("{}({}) -> {}", op::CVarManagerWrapper::getCvar.name, quoted(name),
                   handle(result)));
  return result;
}

void TracingBackend::executeCommand(const std::string& line, bool log) {
  // Tracing first puts this line ahead of any lines written by handlers that the command runs
  // before it returns.
  emit(fmt::format("{}({}, {})", op::CVarManagerWrapper::executeCommand.name, quoted(line),
                   boolText(log)));
  inner_.executeCommand(line, log);
}

void TracingBackend::addOnValueChanged(ObjectRef cvar, CVarChangedHandler handler) {
  emit(called(op::CVarWrapper::addOnValueChanged, cvar) + "(<function>)");
  // The inner backend hands the callback a handle of its own; give the plug-in one bound to
  // this tracer instead, so the calls it makes from the callback are traced as well.
  inner_.addOnValueChanged(
      cvar, [this, handler = std::move(handler)](std::string old, CVarWrapper variable) {
        // `variable` still owns its reference and gives it up when it is destroyed, so the new
        // handle needs one of its own. Without the retain, both would release the same one.
        // Calling inner_ directly keeps this retain out of the trace, and an empty handle has
        // nothing to count. The lambda holds `this`, so the tracer must outlive the registration.
        ObjectRef ref = variable.ref();
        if (ref.id != 0) inner_.retain(ref);
        handler(std::move(old), CVarWrapper(this, ref));
      });
}

bool TracingBackend::getBoolValue(ObjectRef cvar) {
  bool result = inner_.getBoolValue(cvar);
  emit(called(op::CVarWrapper::getBoolValue, cvar) + "() -> " + boolText(result));
  return result;
}

std::string TracingBackend::getStringValue(ObjectRef cvar) {
  std::string result = inner_.getStringValue(cvar);
  emit(called(op::CVarWrapper::getStringValue, cvar) + "() -> " + quoted(result));
  return result;
}

void TracingBackend::setValue(ObjectRef cvar, int value) {
  // The number is written bare, while the text overload quotes its value: `setValue(5)` and
  // `setValue("5")` show which one was called. The line comes first, so calls made by change
  // callbacks follow the assignment that triggered them.
  emit(fmt::format("{}({})", called(op::CVarWrapper::setValue, cvar), value));
  inner_.setValue(cvar, value);
}

void TracingBackend::setValue(ObjectRef cvar, const std::string& value) {
  emit(fmt::format("{}({})", called(op::CVarWrapper::setValue, cvar), quoted(value)));
  inner_.setValue(cvar, value);
}

bool TracingBackend::isInFreeplay() {
  bool result = inner_.isInFreeplay();
  emit(fmt::format("{}() -> {}", op::GameWrapper::IsInFreeplay.name, boolText(result)));
  return result;
}

bool TracingBackend::isInCustomTraining() {
  bool result = inner_.isInCustomTraining();
  emit(fmt::format("{}() -> {}", op::GameWrapper::IsInCustomTraining.name, boolText(result)));
  return result;
}

ObjectRef TracingBackend::getGameEventAsServer() {
  ObjectRef result = inner_.getGameEventAsServer();
  emit(fmt::format("{}() -> {}", op::GameWrapper::GetGameEventAsServer.name, handle(result)));
  return result;
}

ObjectRef TracingBackend::getCars(ObjectRef server) {
  ObjectRef result = inner_.getCars(server);
  emit(called(op::GameEventWrapper::GetCars, server) + "() -> " + handle(result));
  return result;
}

ObjectRef TracingBackend::getGameBalls(ObjectRef server) {
  ObjectRef result = inner_.getGameBalls(server);
  emit(called(op::ServerWrapper::GetGameBalls, server) + "() -> " + handle(result));
  return result;
}

ObjectRef TracingBackend::getGoals(ObjectRef server) {
  ObjectRef result = inner_.getGoals(server);
  emit(called(op::ServerWrapper::GetGoals, server) + "() -> " + handle(result));
  return result;
}

ObjectRef TracingBackend::getBall(ObjectRef server) {
  ObjectRef result = inner_.getBall(server);
  emit(called(op::ServerWrapper::GetBall, server) + "() -> " + handle(result));
  return result;
}

Vector TracingBackend::getGoalLocation(ObjectRef server, int index) {
  Vector result = inner_.getGoalLocation(server, index);
  emit(fmt::format("{}({}) -> {}", called(op::ServerWrapper::GetGoalLocation, server), index,
                   vectorText(result)));
  return result;
}

Vector TracingBackend::generateShot(ObjectRef server, Vector from, Vector to, float speed) {
  Vector result = inner_.generateShot(server, from, to, speed);
  emit(fmt::format("{}({}, {}, {}) -> {}", called(op::ServerWrapper::GenerateShot, server),
                   vectorText(from), vectorText(to), floatText(speed), vectorText(result)));
  return result;
}

ObjectRef TracingBackend::arrayGet(ObjectRef list, int index) {
  ObjectRef result = inner_.arrayGet(list, index);
  // When the inner backend returns id 0 for this index, the result is traced as an empty handle of
  // its kind.
  emit(fmt::format("{}({}) -> {}", called(op::ArrayWrapper::Get, list), index, handle(result)));
  return result;
}

// A handle whose actor is gone is traced as an empty one, and the call goes no further.
bool TracingBackend::reportedGone(ObjectRef ref, const Operation& operation) {
  if (!inner_.isGone(ref)) return false;
  // Going through this class's own emptyReceiver both writes the line and informs the inner
  // backend, just as for a handle that was empty from the start.
  emptyReceiver(ref.kind, operation.name);
  return true;
}

Vector TracingBackend::getLocation(ObjectRef object) {
  // Actors and goals each have their own GetLocation but share this backend call, so the kind
  // selects the operation to name. A gone object yields the zero vector, the same value the
  // wrappers return for an empty handle.
  if (reportedGone(object, getLocationOn(object.kind))) return {};
  Vector result = inner_.getLocation(object);
  emit(called(getLocationOn(object.kind), object) + "() -> " + vectorText(result));
  return result;
}

void TracingBackend::setLocation(ObjectRef actor, Vector location) {
  // The check must come before the trace line; otherwise a gone actor would be logged as moved and
  // then as ignored.
  if (reportedGone(actor, op::ActorWrapper::SetLocation)) return;
  emit(called(op::ActorWrapper::SetLocation, actor) + "(" + vectorText(location) + ")");
  inner_.setLocation(actor, location);
}

void TracingBackend::setVelocity(ObjectRef actor, Vector velocity) {
  if (reportedGone(actor, op::ActorWrapper::SetVelocity)) return;
  emit(called(op::ActorWrapper::SetVelocity, actor) + "(" + vectorText(velocity) + ")");
  inner_.setVelocity(actor, velocity);
}

}  // namespace pluginsdk
