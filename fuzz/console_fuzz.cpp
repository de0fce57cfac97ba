// Arbitrary console lines into the simulated host with the plug-in loaded: nothing may crash,
// trip a sanitizer, or leave a handle held once a line has run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "core/Simulator.h"
#include "view/View.h"

namespace {

// One host for the whole run. It is never destroyed: at exit the plug-in library's own statics
// are torn down first, and a host must not call into a library after that.
sim::Simulator& simulator() {
  static auto* sink = new std::ostringstream;
  static auto* instance = [] {
    auto* host = new sim::Simulator(*sink, *sink, {.writeFiles = false});
    sim::attachView(*host);
    host->load(SCOREWARP_PLUGIN_PATH);  // throws, ending the run, if it cannot
    return host;
  }();
  sink->str("");
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sim::Simulator& host = simulator();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    host.runLine(line);
    if (host.firstBackend().liveReferences() != 0) std::abort();
  }
  // A fuzzed line may have unloaded the plug-in; the next input starts with it loaded again.
  if (!host.loaded()) host.load(SCOREWARP_PLUGIN_PATH);  // throws, ending the run, if it cannot
  return 0;
}
