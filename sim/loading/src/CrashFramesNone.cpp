// The crash frames where they are not captured (Windows, or a build without libdw): a crash
// report names the call and the signal, with no frames.
#include "loading/CrashFrames.h"

namespace sim {

bool crashFramesSupported() { return false; }
void prepareCrashFrames() {}
void noteCrashImage(void*, const std::string&) noexcept {}
void forgetCrashImage(void*) noexcept {}
void captureCrashFrames(CrashFrames& frames) { frames.count = 0; }
std::vector<std::string> crashFrameNames(const CrashFrames&) { return {}; }

}  // namespace sim
