// What the coordinates line's pieces cost, each alone: a float's text by the quick path for few
// decimals and by the general rule, a whole number's, fmt joining three texts against plain
// copies, and the one string the line is logged as. Not ratios with targets: the parts of the
// handler's own work that docs/performance.md accounts for.
#include <benchmark/benchmark.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <cstring>
#include <string>
#include <string_view>

#include "text/FloatText.h"

namespace bench {
namespace {

constexpr std::string_view kX = "0.0";
constexpr std::string_view kY = "5120.0";
constexpr std::string_view kZ = "321.3875";

// Writes the text of `value` with `write` once per iteration.
template <class Write>
void runFloatText(benchmark::State& state, float value, Write&& write) {
  char text[text::kFloatTextSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(write(text, value));
  }
}

void BM_Text_FloatFewDecimals(benchmark::State& state) {
  runFloatText(state, 321.3875f, text::floatTextTo);
}
BENCHMARK(BM_Text_FloatFewDecimals);

void BM_Text_FloatGeneralRule(benchmark::State& state) {
  runFloatText(state, 321.3875f, text::detail::shortestFloatTextTo);
}
BENCHMARK(BM_Text_FloatGeneralRule);

void BM_Text_FloatWhole(benchmark::State& state) {
  runFloatText(state, 5120.0f, text::floatTextTo);
}
BENCHMARK(BM_Text_FloatWhole);

// The line's pattern filled with three ready texts by `join` once per iteration: by fmt's
// compiled format, as the plug-in does, and by plain copies, the least the joining can cost.
template <class Join>
void runJoin(benchmark::State& state, Join&& join) {
  std::string_view x = kX, y = kY, z = kZ;
  char line[128];
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(join(line, x, y, z));
    benchmark::ClobberMemory();
  }
}

void BM_Text_JoinWithFmt(benchmark::State& state) {
  runJoin(state, [](char* line, std::string_view x, std::string_view y, std::string_view z) {
    return fmt::format_to(line, FMT_COMPILE("X = {}, Y = {}, Z = {}"), x, y, z);
  });
}
BENCHMARK(BM_Text_JoinWithFmt);

void BM_Text_JoinWithCopies(benchmark::State& state) {
  runJoin(state, [](char* line, std::string_view x, std::string_view y, std::string_view z) {
    char* end = text::detail::copyText(line, "X = ");
    end = text::detail::copyText(end, x);
    end = text::detail::copyText(end, ", Y = ");
    end = text::detail::copyText(end, y);
    end = text::detail::copyText(end, ", Z = ");
    return text::detail::copyText(end, z);
  });
}
BENCHMARK(BM_Text_JoinWithCopies);

// The string `log` takes by value: 33 characters, past std::string's inline buffer.
void BM_Text_LineString(benchmark::State& state) {
  const char* line = "X = 0.0, Y = 5120.0, Z = 321.3875";
  for (auto _ : state) {
    benchmark::DoNotOptimize(line);
    std::string text(line, std::strlen(line));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Text_LineString);

}  // namespace
}  // namespace bench
