#include "base/Platform.h"

#include <atomic>
#include <filesystem>
#include <string>

#include "PlatformSystem.h"
#include "base/SignalUse.h"

namespace sim {

#ifndef SCOREWARP_INSTALLED_LIBRARY_FOLDER
#error "SCOREWARP_INSTALLED_LIBRARY_FOLDER must be defined by the build (cmake/InstallLayout.cmake)"
#endif

std::string shippedFile(const std::string& fileName) {
  const auto exists = [](const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(std::u8string(path.begin(), path.end())),
                                   error);
  };
  const std::string beside = besideExecutable(fileName);
  if (exists(beside)) return beside;
  const std::u8string installed = std::filesystem::path(std::u8string(beside.begin(), beside.end()))
                                      .replace_filename(SCOREWARP_INSTALLED_LIBRARY_FOLDER)
                                      .append(std::u8string(fileName.begin(), fileName.end()))
                                      .lexically_normal()
                                      .u8string();
  const std::string path(installed.begin(), installed.end());
  return exists(path) ? path : beside;
}

const std::filesystem::path& startFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
  }();
  return folder;
}

std::string fromStartFolder(const std::string& path) {
  const std::filesystem::path given(std::u8string(path.begin(), path.end()));
  // A path from a root stays as given: on Windows "/tmp/x" (the current drive's root) too, so
  // that messages name it as the user did.
  if (path.empty() || given.has_root_directory() || startFolder().empty()) return path;
  const std::u8string joined = (startFolder() / given).u8string();
  return std::string(joined.begin(), joined.end());
}

namespace {

// Written once, in main before any other thread starts; read from anywhere, signal handlers too.
int gHostOutput = 1;
int gHostError = 2;

}  // namespace

void keepStandardStreams() {
  if (const int copy = privateCopy(1); copy >= 0) gHostOutput = copy;
  if (const int copy = privateCopy(2); copy >= 0) gHostError = copy;
}

int hostOutput() { return gHostOutput; }

int hostError() { return gHostError; }

namespace {
// Set from a signal handler (the prompt's Ctrl-C), read between a line's frames or steps.
std::atomic<int> gLineInterrupt{0};
}  // namespace

int lineStopSignal() {
  const int stop = stopSignal();
  return stop != 0 ? stop : gLineInterrupt.load();
}

void interruptLine(int signal) { gLineInterrupt.store(signal); }

void clearLineInterrupt() { gLineInterrupt.store(0); }

}  // namespace sim
