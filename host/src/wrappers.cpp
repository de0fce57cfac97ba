// Each wrapper operation: stop at an empty handle, else forward to the backend.
#include <utility>

#include "pluginsdk/Backend.h"
#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/Operations.h"

using pluginsdk::Backend;
using pluginsdk::HandleKind;
using pluginsdk::ObjectRef;
namespace op = pluginsdk::op;

// ---- CVarWrapper

void CVarWrapper::addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback) {
  // On an empty handle the callback is simply dropped with the parameter; nothing is registered.
  if (live(op::CVarWrapper::addOnValueChanged))
    backend()->addOnValueChanged(ref(), std::move(callback));
}

bool CVarWrapper::getBoolValue() const {
  // The && skips the backend for an empty handle, so false can mean either a false variable or no
  // variable at all.
  return live(op::CVarWrapper::getBoolValue) && backend()->getBoolValue(ref());
}

std::string CVarWrapper::getStringValue() const {
  return live(op::CVarWrapper::getStringValue) ? backend()->getStringValue(ref()) : std::string();
}

void CVarWrapper::setValue(int value) {
  // The int and text overloads reach separate backend calls, so no conversion to text happens
  // here.
  if (live(op::CVarWrapper::setValue)) backend()->setValue(ref(), value);
}

void CVarWrapper::setValue(std::string value) {
  if (live(op::CVarWrapper::setValue)) backend()->setValue(ref(), value);
}

// ---- CVarManagerWrapper

CVarManagerWrapper::CVarManagerWrapper(Backend& backend) noexcept : backend_(&backend) {}

// The manager has no handle that could be empty, so there is no live() check; its pointer was
// taken from a reference, and that backend must outlive the manager.
void CVarManagerWrapper::log(std::string text) { backend_->log(text); }

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue,
                                             std::string description, bool searchable, bool hasMin,
                                             float min, bool hasMax, float max, bool saveToConfig) {
  // The fields are filled by position, so this order must match CVarDefinition. Swapping two of
  // the flags, or min and max, would still compile.
  pluginsdk::CVarDefinition definition{std::move(name),
                                       std::move(defaultValue),
                                       std::move(description),
                                       searchable,
                                       hasMin,
                                       min,
                                       hasMax,
                                       max,
                                       saveToConfig};
  // The returned reference goes into the handle without a retain: the handle takes over the one
  // the backend handed out.
  return CVarWrapper(backend_, backend_->registerCvar(definition));
}

void CVarManagerWrapper::registerNotifier(std::string name,
                                          std::function<void(std::vector<std::string>)> handler,
                                          std::string description, unsigned char permissions) {
  // Only the handler is moved, since the backend takes it by value and the texts by const
  // reference.
  backend_->registerNotifier(name, std::move(handler), description, permissions);
}

void CVarManagerWrapper::setBind(std::string key, std::string command) {
  backend_->setBind(key, command);
}

void CVarManagerWrapper::removeBind(std::string key) { backend_->removeBind(key); }

CVarWrapper CVarManagerWrapper::getCvar(std::string name) {
  // If the backend answers with id 0, the result is an empty handle: reads on it give defaults and
  // writes do nothing.
  return CVarWrapper(backend_, backend_->getCvar(name));
}

void CVarManagerWrapper::executeCommand(std::string line, bool log) {
  backend_->executeCommand(line, log);
}

// ---- GameWrapper

GameWrapper::GameWrapper(Backend& backend) noexcept : backend_(&backend) {}

bool GameWrapper::IsInFreeplay() const { return backend_->isInFreeplay(); }
bool GameWrapper::IsInCustomTraining() const { return backend_->isInCustomTraining(); }
ServerWrapper GameWrapper::GetGameEventAsServer() const {
  // With id 0 from the backend the server handle is empty, and its own methods then return empty
  // lists, an empty ball or zero vectors.
  return ServerWrapper(backend_, backend_->getGameEventAsServer());
}

// ---- Actors and goals

Vector ActorWrapper::GetLocation() const {
  // The fallback is {0, 0, 0}, which a caller cannot tell from an object that really is at the
  // origin.
  return live(op::ActorWrapper::GetLocation) ? backend()->getLocation(ref()) : Vector{};
}

void ActorWrapper::SetLocation(Vector location) {
  if (live(op::ActorWrapper::SetLocation)) backend()->setLocation(ref(), location);
}

void ActorWrapper::SetVelocity(Vector velocity) {
  if (live(op::ActorWrapper::SetVelocity)) backend()->setVelocity(ref(), velocity);
}

Vector GoalWrapper::GetLocation() const {
  // This is the same backend call that actors use; the kind inside ref() lets a backend tell a
  // goal from an actor.
  return live(op::GoalWrapper::GetLocation) ? backend()->getLocation(ref()) : Vector{};
}

// ---- Server

ArrayWrapper<CarWrapper> GameEventWrapper::GetCars() const {
  // An empty event gives a default-made list handle, so a caller can go on using the result
  // without testing the event first.
  if (!live(op::GameEventWrapper::GetCars)) return {};
  return {backend(), backend()->getCars(ref())};
}

ArrayWrapper<BallWrapper> ServerWrapper::GetGameBalls() const {
  if (!live(op::ServerWrapper::GetGameBalls)) return {};
  return {backend(), backend()->getGameBalls(ref())};
}

ArrayWrapper<GoalWrapper> ServerWrapper::GetGoals() const {
  if (!live(op::ServerWrapper::GetGoals)) return {};
  return {backend(), backend()->getGoals(ref())};
}

BallWrapper ServerWrapper::GetBall() const {
  if (!live(op::ServerWrapper::GetBall)) return {};
  // The ball can be empty for two reasons: the server handle was empty, or the backend returned id
  // 0.
  return {backend(), backend()->getBall(ref())};
}

Vector ServerWrapper::GetGoalLocation(int index) const {
  // The index is passed on unchanged, so what happens outside the range of goals is up to the
  // backend.
  return live(op::ServerWrapper::GetGoalLocation) ? backend()->getGoalLocation(ref(), index)
                                                  : Vector{};
}

Vector ServerWrapper::GenerateShot(Vector from, Vector to, float speed) const {
  // A zero vector from an empty server is still a valid velocity: passed to SetVelocity on a live
  // ball, it asks for a standstill.
  return live(op::ServerWrapper::GenerateShot) ? backend()->generateShot(ref(), from, to, speed)
                                               : Vector{};
}
