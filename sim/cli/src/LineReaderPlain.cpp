// The prompt's line reader without readline: the terminal's own line editing, no completion
// and no history.
#include <cstdio>
#include <iostream>

#include "LineReader.h"
#include "Terminal.h"
#include "Watch.h"

namespace sim {

LineReader::LineReader(Completer completer) : completer_(std::move(completer)) {}

LineReader::~LineReader() = default;

LineReader::Input LineReader::read(const std::string& prompt) {
  std::fputs(prompt.c_str(), promptStream());
  std::fflush(promptStream());
  // Ctrl-C ends the wait, or on Windows the read; the terminal has already dropped the
  // half-typed line.
  bool interrupted = false;
#ifndef _WIN32
  Wait wait = Wait::Resized;
  while (wait == Wait::Resized || wait == Wait::Reload) {
    wait = waitForInput(fileno(stdin));
    if (wait != Wait::Reload) continue;
    // The reload's lines go below the prompt, which then shows again; what was typed stays in
    // the terminal's line, to be ended with Enter.
    std::fputs("\n", promptStream());
    activeWatch()->poll();
    std::fputs(prompt.c_str(), promptStream());
    std::fflush(promptStream());
  }
  interrupted = wait == Wait::Interrupted;
#endif
  std::string line;
  if (!interrupted && std::getline(std::cin, line)) return {Input::Line, line};
  if (interrupted || InterruptCatcher::interrupted()) {
    std::cin.clear();
    std::clearerr(stdin);
    std::fputs("\n", promptStream());
    return {Input::Interrupted, {}};
  }
  std::fputs("\n", promptStream());  // Ctrl-D left the cursor after the prompt
  return {Input::End, {}};
}

}  // namespace sim
