#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

// Heap allocations (operator new) made in this benchmark process, counted by where the code
// that asked for them was running. The plug-in library's operator new binds to this program's,
// so its allocations are counted too.
namespace bench {

enum class Zone : std::uint8_t {
  // Anything else: the host drawing its frame, running its console, the benchmark itself.
  Host,
  // Inside a call into the plug-in (a handler, drawSettings, drawWindow), outside the host;
  // in a floor benchmark, the code that stands in for the plug-in.
  Plugin,
  // Inside one of the simulated host's answers to an SDK call.
  HostAnswer,
};

// Allocations counted so far, by zone.
std::array<std::uint64_t, 3> allocationCounts();

// Marks the code run during its lifetime as `zone`; restores the previous zone when destroyed.
class ZoneScope {
 public:
  explicit ZoneScope(Zone zone);
  ~ZoneScope();
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  Zone previous_;
};

// Counts the allocations from its construction to finish(), which reports them per call as the
// counters allocs_plugin, allocs_host_answers and allocs_host_other, over `calls` calls.
class AllocationReport {
 public:
  AllocationReport() : start_(allocationCounts()) {}
  void finish(benchmark::State& state, std::uint64_t calls) const;

 private:
  std::array<std::uint64_t, 3> start_;
};

// Counts, outside a benchmark's timed loop, the allocations of kCountedCalls runs of `call`
// with the host's answers marked (BenchHost::countHostAnswers), and reports them per call.
inline constexpr std::uint64_t kCountedCalls = 64;
template <class Host, class Call>
void reportAllocations(benchmark::State& state, Host& host, Call&& call) {
  host.countHostAnswers(true);
  AllocationReport allocations;
  for (std::uint64_t i = 0; i < kCountedCalls; ++i) call();
  allocations.finish(state, kCountedCalls);
  host.countHostAnswers(false);
}

}  // namespace bench
