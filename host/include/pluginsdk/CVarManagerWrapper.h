#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/api.h"

// The host console: log lines, variables, commands (notifiers) and key binds.
// The host makes one per plug-in instance and shares it with the plug-in through a shared
// pointer; every call is forwarded to the host program's backend.
class PLUGINSDK_API CVarManagerWrapper {
 public:
  explicit CVarManagerWrapper(pluginsdk::Backend& backend) noexcept : backend_(&backend) {}

  // One console line, shown as given.
  void log(std::string text) { backend_->log(text); }

  // Registers a variable (or returns the existing one of that name). The bounds apply when
  // their flag is set. The returned handle is never empty for a name the host accepts.
  CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description,
                           bool searchable, bool hasMin, float min, bool hasMax, float max,
                           bool saveToConfig) {
    pluginsdk::CVarDefinition definition{std::move(name),
                                         std::move(defaultValue),
                                         std::move(description),
                                         searchable,
                                         hasMin,
                                         min,
                                         hasMax,
                                         max,
                                         saveToConfig};
    return CVarWrapper(backend_, backend_->registerCvar(definition));
  }

  // Registers a console command. The host calls `handler` with the words typed after the
  // command name each time it runs, until the command is removed.
  // `permissions` say who may run it; a host may ignore them, and this SDK's hosts do: every
  // command may run.
  void registerNotifier(std::string name, std::function<void(std::vector<std::string>)> handler,
                        std::string description, unsigned char permissions) {
    backend_->registerNotifier(name, std::move(handler), description, permissions);
  }

  // Binds the key named `key` (a host key name) to run the console line `command`, replacing
  // any bind it had. The key name is data only.
  void setBind(std::string key, std::string command) { backend_->setBind(key, command); }
  // Removes the bind of the key named `key`, if any.
  void removeBind(std::string key) { backend_->removeBind(key); }

  // The variable of that name; an empty handle when none exists.
  CVarWrapper getCvar(std::string name) { return CVarWrapper(backend_, backend_->getCvar(name)); }

  // Runs a console line as if typed; `log` asks the host to echo it.
  void executeCommand(std::string line, bool log) { backend_->executeCommand(line, log); }

  pluginsdk::Backend& backend() const noexcept { return *backend_; }

 private:
  pluginsdk::Backend* backend_;
};
