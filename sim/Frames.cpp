#include "Frames.h"

namespace sim {

class UiDriver {};

Frames::Frames(Console& console) : console_(console) {}
Frames::~Frames() = default;
void Frames::draw(PluginLibrary*, int) {}
void Frames::click(const std::string&) {}
void Frames::select(const std::string&, const std::string&) {}
void Frames::close(const std::string&) {}
void Frames::toggleWindow(PluginWindow& window) {
  windowOpen_ = !windowOpen_;
  if (windowOpen_)
    window.windowOpened();
  else
    window.windowClosed();
}

}  // namespace sim
