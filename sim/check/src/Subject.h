#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "core/Simulator.h"
#include "loading/Loader.h"

namespace sim::check {

// A fault a check found; the message is the reason printed after FAILED.
struct CheckFailed : Error {
  using Error::Error;
};

// Throws CheckFailed with `reason` unless `condition` holds.
void require(bool condition, std::string_view reason);

// How hard the checks push, and the seed of their random choices.
struct Effort {
  int strictness = 5;  // 1-10
  std::uint64_t seed = 1;
};

// The plug-in under check and what the checks learn about it, in the order they run. One per
// check run: a check that needs others gets a subject that went through them first.
struct Subject {
  Subject(std::string libraryPath, Effort checkEffort, std::uint64_t checkSeed)
      : path(std::move(libraryPath)), effort(checkEffort), random(checkSeed) {}
  ~Subject() { closeLibrary(); }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  // Gives the host's copy of the instance back, lets the library drop its own, and closes the
  // checks' handle, so that the simulated host then opens the library with fresh module state.
  void closeLibrary();
  // A number in [0, count): the checks' random choices all come from here.
  std::size_t pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  }

  std::string path;
  Effort effort;
  std::mt19937_64 random;

  // The first checks look at the library through a handle of their own.
  DynamicLibrary library;
  PluginFactory getPlugin = nullptr;
  PluginTeardown deleteMe = nullptr;
  bool created = false;  // getPlugin was called
  std::shared_ptr<BakkesModPlugin> instance;

  // The later ones load it into a simulated host whose console goes to these buffers, which
  // outlive it: they are only read for the host's error messages.
  std::ostringstream out;
  std::ostringstream err;
  std::unique_ptr<Simulator> simulator;
  // What the host is given before the plug-in loads (CheckOptions::attach); may be empty.
  std::function<void(Simulator&)> attach;
};

// The host's first error message since `from` (an offset into its error buffer), without the
// program's name; empty when there is none.
std::string firstError(const Subject& s, std::size_t from);

// Runs one step in the simulated host. Fails the check when the step failed or the host
// reported an error meanwhile (the reason is the host's first message, after `context` when
// given), or when `what` left more handles held than there were before it.
void hostStep(Subject& s, std::string_view what, std::string_view context,
              const std::function<bool()>& step);

// Loads the plug-in as a step of hostStep: a refusal is reported as the console would.
bool loadStep(Subject& s);

// Fails when the last unload left handles, the console or the game with the plug-in.
void requireCleanUnload(Subject& s, std::string_view what);

// Fails when a plug-in variable whose value is a key name has that key bound to no line that
// runs one of the plug-in's commands (`after` says after what step, for the reason).
void requireKeysBound(Subject& s, std::string_view after);

}  // namespace sim::check
