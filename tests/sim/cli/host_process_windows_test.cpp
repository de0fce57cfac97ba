// scorewarp-sim on Windows run as a child process that this test drives through pipes, line by
// line, as another program would.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "AnswersBeforeWaiting.h"
namespace {

// scorewarp-sim with the hostile plug-in and `args`, its three standard streams pipes to this
// test.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    HANDLE error = nullptr;
    // The child's ends are inherited; this test's are not, or the child would hold its own
    // input open.
    if (!CreatePipe(&input, &in_, &inherited, 0) || !CreatePipe(&out_, &output, &inherited, 0) ||
        !CreatePipe(&err_, &error, &inherited, 0)) {
      ADD_FAILURE() << "no pipes";
      return;
    }
    for (HANDLE own : {in_, out_, err_}) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
    std::string command = quoted(SCOREWARP_SIM);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " " + quoted(HOSTILE_PLUGIN);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      ADD_FAILURE() << "cannot start " << command << ": error " << GetLastError();
    }
    for (HANDLE theirs : {input, output, error}) CloseHandle(theirs);
  }

  ~Child() {
    if (process_.hProcess != nullptr) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, INFINITE);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    for (HANDLE own : {in_, out_, err_}) {
      if (own != nullptr) CloseHandle(own);
    }
  }

  // False when the program no longer reads its input.
  bool write(std::string_view text) {
    DWORD written = 0;
    return WriteFile(in_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }
  void endInput() {
    CloseHandle(in_);
    in_ = nullptr;
  }

  // Reads both outputs until standard error, or output, holds `text`; false when the program
  // ended first or ten seconds passed, so that a hung program fails the test rather than
  // hanging it. Line ends are read without their "\r".
  bool waitForError(std::string_view text) { return waitFor(err, text); }
  bool waitForOutput(std::string_view text) { return waitFor(out, text); }

  // Waits for the end, reading both outputs; the exit status.
  DWORD status() {
    if (in_ != nullptr) endInput();
    while (readSome()) Sleep(1);
    WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
  }

  std::string out;
  std::string err;

 private:
  static std::string quoted(const std::string& word) { return "\"" + word + "\""; }

  bool waitFor(const std::string& read, std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (read.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !readSome()) return false;
      Sleep(1);
    }
    return true;
  }

  // Appends what either output holds now, without waiting; false once both have ended.
  bool readSome() {
    const bool outOpen = readFrom(out_, out);
    const bool errOpen = readFrom(err_, err);
    return outOpen || errOpen;
  }

  static bool readFrom(HANDLE pipe, std::string& text) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    std::string buffer(available, '\0');
    DWORD got = 0;
    if (!ReadFile(pipe, buffer.data(), available, &got, nullptr)) return false;
    buffer.resize(got);
    std::erase(buffer, '\r');
    text += buffer;
    return true;
  }

  PROCESS_INFORMATION process_{};
  HANDLE in_ = nullptr;
  HANDLE out_ = nullptr;
  HANDLE err_ = nullptr;
};

// A program that drives the host line by line waits for each answer before it sends the next
// line: the host must have written it by the time it waits for more input. A failed line's
// error comes out on standard error as well.
TEST(HostProcessTest, TheAnswerToEachLineArrivesBeforeTheHostWaitsForTheNext) {
  const struct {
    const char* what;
    std::vector<std::string> args;
  } sources[] = {
      {"standard input", {}},
      {"-f -", {"-f", "-"}},
      {"-f - after a -c line", {"-c", "echo first", "-f", "-"}},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.what);
    Child child(source.args);
    answers::expectEachAnswerBeforeTheHostWaits(child, "\r\n");
  }
}

}  // namespace
