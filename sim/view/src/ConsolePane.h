#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace sim {

// The console pane of the host's view: the last lines the console printed, errors marked, and
// an input line that takes console lines.
//
// It reads what the console prints by standing between each of the console's two streams and
// its buffer: everything still reaches the buffer it went to before, unchanged.
class ConsolePane {
 public:
  // Starts listening to `out` and `err`; both must outlive the pane.
  ConsolePane(std::ostream& out, std::ostream& err);
  // Gives the streams their own buffers back.
  ~ConsolePane();
  ConsolePane(const ConsolePane&) = delete;
  ConsolePane& operator=(const ConsolePane&) = delete;

  // Draws the pane as a fixed window at (x, y) of that size, in the current Dear ImGui frame.
  // Returns the line typed into the input line when Enter took it this frame; the caller runs
  // it after the frame.
  std::optional<std::string> draw(float x, float y, float width, float height);
  // Abandons the line typed into the input line, which is empty and takes no keys from the next
  // frame drawn on; false when no line is typed.
  bool abandonLine();

  struct Line {
    std::string text;
    bool error = false;
  };
  static constexpr std::size_t kMaxLines = 200;
  // The lines kept, at most kMaxLines: line(0) is the oldest, line(lineCount() - 1) the newest.
  std::size_t lineCount() const { return count_; }
  const Line& line(std::size_t index) const {
    return lines_[(count_ < kMaxLines ? index : next_ + index) % kMaxLines];
  }

 private:
  // Passes every character on to `target` and hands each finished line to the pane.
  class Tap : public std::streambuf {
   public:
    Tap(ConsolePane& pane, std::streambuf* target, bool error)
        : pane_(pane), target_(target), error_(error) {}
    std::streambuf* target() const { return target_; }

   protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return target_->pubsync(); }

   private:
    void take(const char* s, std::streamsize n);
    ConsolePane& pane_;
    std::streambuf* target_;
    bool error_;
    std::string partial_;
  };

  // Keeps `text` as the newest line, taking its contents and leaving it with the storage of the
  // line it replaces, so that a console printing on does not allocate for each line.
  void add(std::string& text, bool error);

  std::ostream& out_;
  std::ostream& err_;
  Tap outTap_;
  Tap errTap_;
  // A ring: next_ is where the next line goes, over the oldest once all are in use.
  std::array<Line, kMaxLines> lines_;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  std::string input_;
  bool abandon_ = false;
};

}  // namespace sim
