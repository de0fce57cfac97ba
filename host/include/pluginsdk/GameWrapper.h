#pragma once

#include "pluginsdk/ServerWrapper.h"
#include "pluginsdk/api.h"

// The game: which mode it is in and the running event. Shared with the plug-in through a
// shared pointer, like the console.
class PLUGINSDK_API GameWrapper {
 public:
  explicit GameWrapper(pluginsdk::Backend& backend) noexcept : backend_(&backend) {}

  bool IsInFreeplay() const { return backend_->isInFreeplay(); }
  bool IsInCustomTraining() const { return backend_->isInCustomTraining(); }
  // The event the local game serves; empty in menus and in online matches.
  ServerWrapper GetGameEventAsServer() const {
    return ServerWrapper(backend_, backend_->getGameEventAsServer());
  }

  pluginsdk::Backend& backend() const noexcept { return *backend_; }

 private:
  pluginsdk::Backend* backend_;
};
