// The console's line parser on arbitrary text: every word it yields, written back with
// quoteWord, must parse to that same single word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/LineParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  sim::ParsedLine parsed = sim::parseLine(line);
  if (!parsed.error.empty() && !parsed.words.empty()) std::abort();
  for (const std::string& word : parsed.words) {
    sim::ParsedLine again = sim::parseLine(sim::quoteWord(word));
    if (!again.error.empty() || again.words.size() != 1 || again.words[0] != word) std::abort();
  }
  return 0;
}
