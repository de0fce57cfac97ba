#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "Allocations.h"
#include "Loader.h"
#include "Simulator.h"
#include "UiDriver.h"
#include "pluginsdk/ForwardingBackend.h"

namespace bench {

// Output that goes nowhere, yet costs what writing it costs a stream.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A backend between the plug-in and the simulated host that marks each forwarded call as the
// host's answer (for the allocation counts) and keeps a copy of each command handler the
// plug-in registers, so a benchmark can call a handler as the console would.
class CountingBackend : public pluginsdk::ForwardingBackend {
 public:
  explicit CountingBackend(pluginsdk::Backend& inner) : inner_(inner) {}

  // The handler the plug-in registered under `name`; valid while the plug-in stays loaded.
  const pluginsdk::NotifierHandler& handler(const std::string& name) const;
  // Drops the handlers kept; call before the plug-in library is closed, as they hold its code.
  void forgetHandlers() { handlers_.clear(); }

  void registerNotifier(const std::string& name, pluginsdk::NotifierHandler handler,
                        const std::string& description, unsigned char permissions) override;

 private:
  pluginsdk::Backend* target() override { return &inner_; }
  void aroundCall(const Call& call) override;

  pluginsdk::Backend& inner_;
  std::map<std::string, pluginsdk::NotifierHandler> handlers_;
};

// The simulated host with the plug-in loaded and enabled, its console output discarded, and a
// headless UI context of its own for the frame benchmarks. The plug-in talks to the host through
// a CountingBackend, and is loaded with the host's own loader.
class BenchHost {
 public:
  BenchHost();
  ~BenchHost();
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  // Opens the library and calls onLoad, as the host loads a plug-in; unload() undoes it
  // (onUnload, the plug-in's commands and callbacks removed, the instance released, dlclose).
  void load(const std::string& path);
  // Sets plugin_enabled to 1 through the console, as a user would.
  void enable();
  void unload();

  sim::Simulator& simulator() { return simulator_; }
  CountingBackend& backend() { return backend_; }
  sim::UiDriver& ui() { return ui_; }
  PluginSettingsWindow& settings() { return *library_->settings(); }
  PluginWindow& window() { return *library_->window(); }
  std::uintptr_t uiContext() const { return reinterpret_cast<std::uintptr_t>(ui_.context()); }

 private:
  DiscardBuffer discardBuffer_;
  std::ostream discard_{&discardBuffer_};
  sim::Simulator simulator_;
  CountingBackend backend_;
  sim::UiDriver ui_;
  std::unique_ptr<sim::LoadedPlugin> library_;
  std::shared_ptr<CVarManagerWrapper> console_;
  std::shared_ptr<GameWrapper> game_;
};

}  // namespace bench
