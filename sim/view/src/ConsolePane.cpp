#include "ConsolePane.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cstring>

namespace sim {

ConsolePane::ConsolePane(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), outTap_(*this, out.rdbuf(), false), errTap_(*this, err.rdbuf(), true) {
  out_.rdbuf(&outTap_);
  err_.rdbuf(&errTap_);
}

ConsolePane::~ConsolePane() {
  // Giving a stream its buffer back clears its state; a write that failed through the tap must
  // still show when the program looks at the stream at exit.
  const std::ios_base::iostate outState = out_.rdstate();
  const std::ios_base::iostate errState = err_.rdstate();
  out_.rdbuf(outTap_.target());
  err_.rdbuf(errTap_.target());
  out_.setstate(outState);
  err_.setstate(errState);
}

void ConsolePane::add(std::string& text, bool error) {
  Line& line = lines_[next_];
  line.text.swap(text);
  line.error = error;
  next_ = (next_ + 1) % kMaxLines;
  if (count_ < kMaxLines) ++count_;
}

int ConsolePane::Tap::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  take(&ch, 1);
  return target_->sputc(ch);
}

std::streamsize ConsolePane::Tap::xsputn(const char* s, std::streamsize n) {
  take(s, n);
  return target_->sputn(s, n);
}

void ConsolePane::Tap::take(const char* s, std::streamsize n) {
  auto rest = static_cast<std::size_t>(n);
  while (rest > 0) {
    const auto* end = static_cast<const char*>(std::memchr(s, '\n', rest));
    if (end == nullptr) {
      partial_.append(s, rest);
      return;
    }
    partial_.append(s, static_cast<std::size_t>(end - s));
    pane_.add(partial_, error_);
    partial_.clear();
    rest -= static_cast<std::size_t>(end - s) + 1;
    s = end + 1;
  }
}

std::optional<std::string> ConsolePane::draw(float x, float y, float width, float height) {
  // The host's own window: fixed, and never taking the focus (and so an open selector) from
  // the plug-in's windows by appearing.
  constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::SetNextWindowPos({x, y});
  ImGui::SetNextWindowSize({width, height});
  std::optional<std::string> typed;
  if (ImGui::Begin("Console", nullptr, kFixed)) {
    const float inputHeight = ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("##lines", {0.0f, -inputHeight});
    // The newest lines that fit, oldest at the top; the pane follows the console as it prints.
    const float pitch = ImGui::GetTextLineHeightWithSpacing();
    const auto fit = static_cast<std::size_t>(ImGui::GetContentRegionAvail().y / pitch);
    const std::size_t first = count_ > fit ? count_ - fit : 0;
    for (std::size_t i = first; i < count_; ++i) {
      const Line& line = this->line(i);
      if (line.error) {
        ImGui::TextColored({1.0f, 0.45f, 0.4f, 1.0f}, "%s", line.text.c_str());
      } else {
        ImGui::TextUnformatted(line.text.c_str());
      }
    }
    ImGui::EndChild();
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::InputTextWithHint("##input", "console line, Enter runs it", &input_,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
      typed = input_;
      input_.clear();
      ImGui::SetKeyboardFocusHere(-1);
    }
    // After the field, which on Escape puts back what it held when typing began.
    if (abandon_) {
      if (ImGui::IsItemActive()) ImGui::ClearActiveID();
      input_.clear();
      abandon_ = false;
    }
  }
  ImGui::End();
  return typed;
}

bool ConsolePane::abandonLine() {
  if (input_.empty()) return false;
  abandon_ = true;
  return true;
}

}  // namespace sim
