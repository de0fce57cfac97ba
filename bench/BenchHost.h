#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "Allocations.h"
#include "core/PluginBackend.h"
#include "core/PluginSlot.h"
#include "core/Simulator.h"
#include "loading/Loader.h"
#include "pluginsdk/ForwardingBackend.h"
#include "uidriving/UiDriver.h"

namespace bench {

// Output that goes nowhere, yet costs what writing it costs a stream.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A backend between the plug-in and the simulated host that marks each forwarded call as the
// host's answer (for the allocation counts). In place only while allocations are counted: it
// costs a layer the simulated host does not have.
class CountingBackend : public pluginsdk::ForwardingBackend {
 public:
  CountingBackend() : ForwardingBackend(nullptr, true) {}
  // The backend it forwards to: the loaded plug-in's slot's, set at each load.
  using ForwardingBackend::setTarget;

 private:
  void aroundCall(const Call& call) override;
};

// The simulated host with the plug-in loaded and enabled, its console output discarded, and a
// headless UI context of its own for the frame benchmarks. The plug-in is loaded and unloaded by
// the simulator itself (Simulator::load and unload), so that what is measured is the sequence the
// host runs: its handles point at the load's PluginBackend, in front of the slot's backend.
class BenchHost {
 public:
  BenchHost();
  ~BenchHost();
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  // Loads the plug-in as `plugin load` does; unload() unloads it as `plugin unload` does
  // (onUnload, the plug-in's commands and callbacks removed, the instance released, dlclose).
  void load(const std::string& path);
  // Sets plugin_enabled to 1 through the console, as a user would.
  void enable();
  // Puts the CountingBackend in front of the host's backend while loaded (on), or takes it out
  // (off, the state after load). Timed runs go without it; allocation counts need it.
  void countHostAnswers(bool on);
  // What the console runs for the plug-in's command `name` (the plug-in's handler, guarded as
  // every call into the plug-in is); valid while the plug-in stays loaded.
  const sim::Console::CommandHandler& command(const std::string& name);
  void unload();

  sim::Simulator& simulator() { return simulator_; }
  // The backend the loaded plug-in's handles and host objects point at: the load's
  // PluginBackend, in front of the host's backend. The floors issue their host calls on it, so
  // that both terms of a ratio pay the host's own per-load indirection and differ only by the
  // plug-in's work: its handler or panel, the SDK's wrappers and handles. Valid while loaded.
  // Out of line, so that a floor calls it as the wrappers do, through the interface, and not
  // on a type the compiler can see and bind its calls to.
  pluginsdk::Backend& backend();
  sim::UiDriver& ui() { return ui_; }
  PluginSettingsWindow& settings() { return *slot_->library->settings(); }
  PluginWindow& window() { return *slot_->library->window(); }
  std::uintptr_t uiContext() const { return reinterpret_cast<std::uintptr_t>(ui_.context()); }

 private:
  DiscardBuffer discardBuffer_;
  std::ostream discard_{&discardBuffer_};
  sim::Simulator simulator_;
  CountingBackend backend_;
  sim::UiDriver ui_;
  // The simulator's slot of the loaded plug-in; null while none is loaded.
  sim::PluginSlot* slot_ = nullptr;
};

}  // namespace bench
