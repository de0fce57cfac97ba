#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Completion.h"

namespace sim {

// Reads the lines typed at the interactive prompt. Built on readline where the build has it
// (LineReaderReadline.cpp: line editing, completion, history kept between sessions), else on
// plain reads of standard input (LineReaderPlain.cpp). It writes only to promptStream() of
// Terminal.h, never to standard output. One at a time; create it after an InterruptCatcher,
// so that Ctrl-C reaches it.
class LineReader {
 public:
  // Answers what may finish `word` after `before` (see complete() in Completion.h); called
  // while a read() waits, never after the reader is gone.
  using Completer = std::function<Completions(std::string_view before, std::string_view word)>;

  struct Input {
    enum Kind {
      Line,         // `text` is a line the user ended with Enter
      Interrupted,  // Ctrl-C abandoned the line being typed
      End,          // end of input (Ctrl-D on an empty line)
    } kind;
    std::string text;
  };

  // Reads the history of earlier sessions, when there is one; a history that cannot be read
  // or written is reported once on standard error, and the session goes on without it.
  explicit LineReader(Completer completer);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Shows `prompt` and waits for a line; a line with text joins the history.
  Input read(const std::string& prompt);

 private:
  Completer completer_;
};

}  // namespace sim
