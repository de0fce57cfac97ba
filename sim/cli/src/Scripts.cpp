#include "Scripts.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <poll.h>
#endif

#include "LineInput.h"
#include "Watch.h"
#include "base/Platform.h"
#include "core/Simulator.h"
#include "text/Escape.h"

namespace sim {

namespace {

// How a script is named in messages: standard input by that name, a file in quotes.
std::string scriptName(const std::string& path) {
  return path == "-" ? "standard input" : "script " + text::quoted(path);
}

// The descriptor of the script file `path`, opened to be read as it is; -1 with errno set when it
// cannot be opened. Not inherited by the processes the host starts.
int openForReading(const std::string& path) {
#if defined(_WIN32)
  return _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

// Opens the script file `path`; throws InputError when it is a directory or cannot be opened.
std::unique_ptr<Script> openScript(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(std::u8string(path.begin(), path.end()), ec)) {
    throw InputError(path, EISDIR);
  }
  auto script = std::make_unique<Script>();
  const int fd = openForReading(path);
  if (fd < 0) throw InputError(path, errno);
  script->buffer = std::make_unique<DescriptorBuffer>(fd);
  script->fd = fd;
  script->stream.rdbuf(script->buffer.get());
  return script;
}

// Under --watch, waits until `fd` has input (or an end, or a signal), looking at the plug-ins'
// files meanwhile. Without a watch, or with no descriptor to wait on, the read itself waits.
void waitWatching(int fd) {
#if !defined(_WIN32)
  PluginWatch* watch = activeWatch();
  if (watch == nullptr || fd < 0) return;
  pollfd ready{fd, POLLIN, 0};
  const auto every = static_cast<int>(PluginWatch::kPollEvery.count());
  while (::poll(&ready, 1, every) == 0 && stopSignal() == 0) watch->poll();
#else
  (void)fd;
#endif
}

}  // namespace

InputError::InputError(const std::string& path, int error)
    : Error(fmt::format("cannot read {}: {}", scriptName(path), std::strerror(error))) {}

std::vector<std::unique_ptr<Script>> openScripts(const CommandLineOptions& options) {
  std::vector<std::unique_ptr<Script>> scripts;
  for (const auto& source : options.sources) {
    if (source.kind != CommandLineOptions::Source::Script || source.text == "-") continue;
    scripts.push_back(openScript(source.text));
  }
  return scripts;
}

bool stopped(Simulator& simulator) {
  const bool writable = simulator.console().out().good() && simulator.console().err().good();
  return simulator.quitRequested() || stopSignal() != 0 || !writable;
}

bool runScript(Simulator& simulator, std::istream& in, int fd, const std::string& path) {
  const std::string name = path == "-" ? "stdin" : path;
  bool ok = true;
  // Whoever sends the lines may wait for their answers before sending more: what the host has
  // to say goes out before it waits for the next line, and in blocks while lines keep coming.
  LineInput input(in, [&simulator, fd] {
    simulator.console().out().flush();
    simulator.console().err().flush();
    waitWatching(fd);
  });
  std::string line;
  for (int number = 1; !stopped(simulator); ++number) {
    if (PluginWatch* watch = activeWatch()) watch->poll();
    LineInput::Result result = LineInput::Result::End;
    {
      const StopEndsReadOf stopEndsRead(fd);
      result = input.next(line);
    }
    // A stop that ended the read leaves a line cut short, or none: nothing more runs.
    if (result == LineInput::Result::End || stopSignal() != 0) break;
    simulator.console().setLocation(name + ":" + std::to_string(number));
    if (result == LineInput::Result::TooLong) {
      simulator.console().error(fmt::format(
          "line longer than {} bytes refused; reading on at the next line", kMaxLineLength));
      ok = false;
    } else {
      ok = simulator.runLine(line) && ok;
    }
  }
  simulator.console().setLocation({});
  if (input.error() != 0 && stopSignal() == 0) throw InputError(path, input.error());
  return ok;
}

}  // namespace sim
