// The prompt's line reader on GNU readline, used through its callback interface so that a
// Ctrl-C can abandon the line being typed: readline's own signal handling is off, and the wait
// for a key is waitForInput(), which a signal ends.
#include <readline/history.h>
#include <readline/readline.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include "History.h"
#include "LineReader.h"
#include "Terminal.h"
#include "Watch.h"
#include "base/MessagePrefix.h"

namespace sim {

namespace {

// Lines kept in the history file.
constexpr int kHistoryLines = 1000;

// readline calls back plain functions: what they need lives here, for the one reader there is.
const LineReader::Completer* gCompleter = nullptr;
std::optional<LineReader::Input> gInput;
std::string gHistoryFile;  // empty: no history kept
Completions gMatches;

void historyLost(const std::string& reason) {
  std::cerr << kMessagePrefix << "history not kept: " << reason << "\n";
  gHistoryFile.clear();
}

void onLine(char* text) {
  rl_callback_handler_remove();
  if (text == nullptr) {
    gInput = LineReader::Input{LineReader::Input::End, {}};
    return;
  }
  gInput = LineReader::Input{LineReader::Input::Line, text};
  std::free(text);
}

char* nextMatch(const char*, int state) {
  static std::size_t next = 0;
  if (state == 0) next = 0;
  if (next == gMatches.words.size()) return nullptr;
  return strdup(gMatches.words[next++].c_str());
}

char** completeWord(const char* text, int start, int) {
  gMatches = (*gCompleter)(std::string_view(rl_line_buffer, static_cast<std::size_t>(start)), text);
  // Without this readline would offer file names when there is no match.
  rl_attempted_completion_over = gMatches.fileNames ? 0 : 1;
  if (gMatches.fileNames) return nullptr;
  return rl_completion_matches(text, nextMatch);
}

void remember(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  HIST_ENTRY* last = history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
  if (last != nullptr && line == last->line) return;
  add_history(line.c_str());
  if (gHistoryFile.empty()) return;
  if (int error = append_history(1, gHistoryFile.c_str()); error != 0) {
    historyLost(gHistoryFile + ": " + std::strerror(error));
  }
}

}  // namespace

LineReader::LineReader(Completer completer) : completer_(std::move(completer)) {
  gCompleter = &completer_;
  rl_readline_name = "scorewarp";  // for $if scorewarp in ~/.inputrc
  rl_instream = stdin;
  rl_outstream = promptStream();
  rl_catch_signals = 0;  // InterruptCatcher has them
  rl_catch_sigwinch = 0;
  rl_attempted_completion_function = completeWord;
  rl_completer_word_break_characters = " \t";  // names hold no other separators
  using_history();
  gHistoryFile = historyFile().string();
  if (gHistoryFile.empty()) return;
  if (std::string problem = prepareHistoryFile(gHistoryFile); !problem.empty()) {
    historyLost(problem);
    return;
  }
  if (int error = read_history(gHistoryFile.c_str()); error != 0) {
    historyLost(gHistoryFile + ": " + std::strerror(error));
  }
}

LineReader::~LineReader() {
  if (!gHistoryFile.empty()) history_truncate_file(gHistoryFile.c_str(), kHistoryLines);
  clear_history();
  gCompleter = nullptr;
}

LineReader::Input LineReader::read(const std::string& prompt) {
  gInput.reset();
  rl_callback_handler_install(prompt.c_str(), onLine);
  while (!gInput) {
    switch (waitForInput(fileno(rl_instream))) {
      case Wait::Ready:
        rl_callback_read_char();
        break;
      case Wait::Resized:
        rl_resize_terminal();
        break;
      case Wait::Reload:
        // The reload's lines replace the prompt's, which then shows again as it was.
        rl_clear_visible_line();
        activeWatch()->poll();
        rl_forced_update_display();
        break;
      case Wait::Interrupted:
        // As a shell does: the half-typed line is dropped and a fresh prompt follows.
        rl_free_line_state();
        rl_callback_sigcleanup();
        rl_callback_handler_remove();
        std::fputs("^C\n", rl_outstream);
        return {Input::Interrupted, {}};
      case Wait::Failed:
        rl_callback_handler_remove();
        return {Input::End, {}};
    }
  }
  if (gInput->kind == Input::Line) remember(gInput->text);
  return *gInput;
}

}  // namespace sim
