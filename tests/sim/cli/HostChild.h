#pragma once
// scorewarp-sim as a child process of a test, its standard streams pipes of the test (or closed,
// a pipe nobody reads, a FIFO): what it writes is read into `out` and `err` as the test waits
// for it. The host's process tests and its --watch tests start it this way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ChildProcess.h"

namespace hosttest {

// What a standard stream of the child is.
enum class Stream {
  Pipe,      // a pipe to this test
  Closed,    // closed when the program starts
  NoReader,  // (output) a pipe whose reading end is closed
  Fifo,      // (input) nothing: the script is the FIFO `fifo`, which this test writes
};

struct Setup {
  std::vector<std::string> args;
  Stream in = Stream::Pipe;
  Stream out = Stream::Pipe;
  Stream err = Stream::Pipe;
  std::vector<std::pair<std::string, std::string>> env = {};
  std::filesystem::path fifo = {};
  // The plug-in, the last word of the command line.
  std::string plugin = HOSTILE_PLUGIN;
};

// scorewarp-sim with `setup.args` and its plug-in, its streams as `setup` says.
class Child {
 public:
  explicit Child(const Setup& setup) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    if (pipe(input) != 0 || pipe(output) != 0 || pipe(error) != 0) ADD_FAILURE() << "no pipes";
    std::vector<std::string> words = {SCOREWARP_SIM};
    words.insert(words.end(), setup.args.begin(), setup.args.end());
    if (setup.in == Stream::Fifo) words.insert(words.end(), {"-f", setup.fifo.string()});
    words.push_back(setup.plugin);
    if (setup.out == Stream::NoReader) close(output[0]);
    // A stream closed at start is given none of the pipes.
    auto given = [](Stream stream, int end) {
      return stream == Stream::Closed ? testsupport::kClosedStream : end;
    };
    child_ = testsupport::startChild({words, setup.env, given(setup.in, input[0]),
                                      given(setup.out, output[1]), given(setup.err, error[1])});
    close(input[0]);
    close(output[1]);
    close(error[1]);
    in_ = input[1];
    out_ = setup.out == Stream::NoReader ? -1 : output[0];
    err_ = error[0];
    if (setup.in == Stream::Fifo) {
      close(in_);
      in_ = openFifo(setup.fifo);
    }
  }

  ~Child() {
    if (child_ > 0) testsupport::killChild(child_);
    for (int fd : {in_, out_, err_}) {
      if (fd >= 0) close(fd);
    }
  }

  // False when the program no longer reads its input.
  bool write(std::string_view text) {
    return ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void endInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  void signal(int number) { kill(child_, number); }

  // Reads standard error, or output, until it holds `text`; false when the program ended first
  // or ten seconds passed, so that a hung program fails the test rather than hanging it.
  bool waitForError(std::string_view text) {
    return testsupport::readUntil(err_, err, errSeen_, text);
  }
  bool waitForOutput(std::string_view text) {
    return testsupport::readUntil(out_, out, outSeen_, text);
  }

  // Waits for the end: ends the input, reads both outputs; the exit status, or 128 + the signal
  // that ended the program, as a shell reports it.
  int status() {
    endInput();
    testsupport::readToEnd(out_, out);
    testsupport::readToEnd(err_, err);
    const int status = testsupport::waitChild(child_).shellStatus();
    child_ = -1;
    return status;
  }

  std::string out;
  std::string err;

 private:
  // The FIFO opened for writing once the program has opened it for reading (within ten
  // seconds); -1 when it has not.
  static int openFifo(const std::filesystem::path& fifo) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        fcntl(fd, F_SETFL, 0);
        return fd;
      }
      poll(nullptr, 0, 10);
    }
    ADD_FAILURE() << "the program did not open " << fifo;
    return -1;
  }

  pid_t child_ = -1;
  std::size_t outSeen_ = 0;
  std::size_t errSeen_ = 0;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
};

}  // namespace hosttest
