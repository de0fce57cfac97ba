// A trial of a plug-in file before the host swaps it in: a copy of the file loaded, and unloaded
// again, in a child process of its own, as a check runs its load (Isolation.h). A file that is
// no library, lacks an export, or whose onLoad throws or crashes fails there, not in the host.
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "Isolation.h"
#include "base/Error.h"
#include "check/Checks.h"
#include "core/Simulator.h"
#include "loading/Loader.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

// A folder of the trial's own in the temporary folder, removed with what is in it when the
// trial ends: the child's copy of the file goes with it even when the child crashed or hung
// before it could remove the copy itself.
class TrialFolder {
 public:
  TrialFolder() {
    static unsigned next = 0;
    const fs::path temporary = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate =
          temporary / fmt::format("scorewarp-trial-{}-{}",
                                  std::chrono::steady_clock::now().time_since_epoch().count(),
                                  next++);
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) {
        path_ = std::move(candidate);
        return;
      }
      if (ec) {
        throw Error(
            fmt::format("cannot make a folder in {}: {}", temporary.string(), ec.message()));
      }
    }
    throw Error(fmt::format("cannot make a folder in {}", temporary.string()));
  }
  ~TrialFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TrialFolder(const TrialFolder&) = delete;
  TrialFolder& operator=(const TrialFolder&) = delete;
  std::string path() const {
    const std::u8string text = path_.u8string();
    return {text.begin(), text.end()};
  }

 private:
  fs::path path_;
};

}  // namespace

std::string trialLoad(const std::string& path, int timeoutMs) {
  const TrialFolder folder;
  check::Outcome outcome = check::runIsolated(
      [&path, &folder] {
        std::ostringstream out;
        std::ostringstream err;
        try {
          Simulator trial(out, err, {});
          // A copy is what the child maps: the build tool may go on writing the file.
          setLoadFromCopies(true);
          // Where the trial runs in the host itself (Windows), the host's own loads after it
          // make their copies in the temporary folder again.
          struct Copies {
            explicit Copies(const std::string& at) { setCopiesFolder(at); }
            ~Copies() { setCopiesFolder({}); }
          } copies(folder.path());
          trial.load(path);
          trial.unload();
        } catch (const Error& e) {
          return check::Outcome{false, e.what()};
        }
        return check::Outcome{true, {}};
      },
      timeoutMs);
  return outcome.passed ? std::string() : outcome.text;
}

}  // namespace sim
