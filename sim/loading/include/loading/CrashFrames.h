#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Where in the plug-in's code a crash happened: the return addresses of the crashing thread's
// stack that lie in a plug-in library, innermost first, as offsets into the library's image.
// Captured in the crash handler, without allocating, into memory of fixed size (it may be shared
// with another process: the --check runner's note); named afterwards, outside the handler, by
// crashFrameLines.

// The most frames kept; a deeper stack keeps its innermost ones.
constexpr int kCrashFramesMax = 16;
// The longest library path kept, NUL included.
constexpr std::size_t kCrashImagePathMax = 512;

struct CrashFrames {
  int count = 0;
  std::uintptr_t offsets[kCrashFramesMax] = {};
  // The library the frames lie in: that of the innermost frame (the others are left out).
  char library[kCrashImagePathMax] = {};
};

// True where frames are captured and named (POSIX with libdw at build time); elsewhere a crash
// report has none.
bool crashFramesSupported();

// Makes capturing safe in a signal handler: the unwinder is loaded now, not at the first crash.
// Called once, before the plug-in loads.
void prepareCrashFrames();

// Notes a plug-in library the loader opened (`handle` from the dynamic linker), or its closing,
// so that frames in its image are known as its. noexcept, and must stay so: an exception that
// leaves a library constructor inside dlopen (which throws nothing) ends the process, as the
// crash it is, only while nothing around the call could take it.
void noteCrashImage(void* handle, const std::string& path) noexcept;
void forgetCrashImage(void* handle) noexcept;

// The calling thread's frames in a noted library, innermost first; safe in a signal handler.
void captureCrashFrames(CrashFrames& frames);

// "FUNCTION FILE:LINE (LIBRARY+0xOFFSET)" per frame, innermost first: the file and line where
// the library has debug information, the function where its symbol table names one;
// "LIBRARY+0xOFFSET" alone otherwise. Empty where frames are not supported. Reports print each
// as "    at NAME" under the crash's line. Not for a signal handler.
std::vector<std::string> crashFrameNames(const CrashFrames& frames);

}  // namespace sim
