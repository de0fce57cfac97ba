// Counting replacements of the global operator new and delete for the benchmark process.
#include "Allocations.h"

#include <cstdlib>
#include <new>

namespace bench {
namespace {

// The zone charged for the next allocation; it is Host until a ZoneScope changes it.
Zone currentZone = Zone::Host;
// Indexed by the numeric value of Zone, so a new enumerator needs a larger array here and in the
// header.
std::array<std::uint64_t, 3> counts{};

// Counts before trying malloc, so a failed request is counted as well. A size of 0 is raised to 1
// because malloc(0) may return null, which would read as exhaustion here, while operator new must
// return a non-null pointer.
void* allocate(std::size_t size) {
  ++counts[static_cast<std::size_t>(currentZone)];
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  ++counts[static_cast<std::size_t>(currentZone)];
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  // With alignment 16, a size of 20 is rounded to 32; a size of 0 rounds to 0 and takes one full
  // alignment, 16, instead.
  if (void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return block;
  throw std::bad_alloc();
}

}  // namespace

std::array<std::uint64_t, 3> allocationCounts() { return counts; }

// The old zone is saved before the body overwrites it, so scopes nest: a HostAnswer scope opened
// inside a Plugin scope hands back to Plugin.
ZoneScope::ZoneScope(Zone zone) : previous_(currentZone) { currentZone = zone; }

ZoneScope::~ZoneScope() { currentZone = previous_; }

}  // namespace bench

void* operator new(std::size_t size) { return bench::allocate(size); }
void* operator new[](std::size_t size) { return bench::allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return bench::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return bench::allocateAligned(size, alignment);
}
// The exception has to be caught here, as one leaving a noexcept function ends the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// malloc and aligned_alloc blocks both go back through free, so the size and alignment arguments
// can be ignored.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace bench {

void AllocationReport::finish(benchmark::State& state, std::uint64_t calls) const {
  // Taken before the counters are filled, since inserting them can itself allocate.
  const std::array<std::uint64_t, 3> end = allocationCounts();
  auto perCall = [&](Zone zone) {
    const auto i = static_cast<std::size_t>(zone);
    // Dividing as doubles keeps fractions: 96 allocations over 64 calls give 1.5.
    return benchmark::Counter(static_cast<double>(end[i] - start_[i]) / static_cast<double>(calls));
  };
  state.counters["allocs_plugin"] = perCall(Zone::Plugin);
  state.counters["allocs_host_answers"] = perCall(Zone::HostAnswer);
  state.counters["allocs_host_other"] = perCall(Zone::Host);
}

}  // namespace bench
