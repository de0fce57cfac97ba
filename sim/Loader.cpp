#include "Loader.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace sim {

namespace {

[[noreturn]] void fail(const std::string& path, std::string_view what) {
  throw LoadError(fmt::format("cannot load plug-in \"{}\": {}", path, what));
}

}  // namespace

PluginLibrary::PluginLibrary(std::string path, void* handle)
    : path_(std::move(path)), handle_(handle) {}

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) fail(path, "no such file");
  if (std::filesystem::is_directory(path, ec)) fail(path, "is a directory, not a library");

  // dlopen looks a bare name up in the library path; a path with a slash is taken as given.
  std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    fail(path, fmt::format("not a loadable library ({})", reason ? reason : "dlopen failed"));
  }
  // From here on the destructor closes the library on every path out.
  std::unique_ptr<PluginLibrary> library(new PluginLibrary(path, handle));

  library->info_ = static_cast<const PluginInfo*>(library->symbol("exports"));
  auto getPlugin = reinterpret_cast<PluginFactory>(library->symbol("getPlugin"));
  library->deleteMe_ = reinterpret_cast<PluginTeardown>(library->symbol("deleteMe"));
  if (library->info_ == nullptr) fail(path, "missing export \"exports\"");
  if (getPlugin == nullptr) fail(path, "missing export \"getPlugin\"");
  if (library->deleteMe_ == nullptr) fail(path, "missing export \"deleteMe\"");

  const PluginInfo& info = *library->info_;
  if (info.hostRevision != kHostRevision) {
    fail(path, fmt::format("built for host revision {}; this host is revision {}",
                           info.hostRevision, kHostRevision));
  }
  if (info.typeName == nullptr || info.displayName == nullptr || info.versionText == nullptr ||
      info.sourcePath == nullptr) {
    fail(path, "its record has a null name");
  }

  std::shared_ptr<BakkesModPlugin>* shared = getPlugin();
  if (shared == nullptr || !*shared) fail(path, "getPlugin returned no instance");
  library->instance_ = *shared;
  library->settings_ = dynamic_cast<PluginSettingsWindow*>(library->instance_.get());
  library->window_ = dynamic_cast<PluginWindow*>(library->instance_.get());
  return library;
}

PluginLibrary::~PluginLibrary() {
  settings_ = nullptr;
  window_ = nullptr;
  // The instance lives until both the host's copy and the library's own handle are gone.
  const bool created = instance_ != nullptr;
  instance_.reset();
  if (created && deleteMe_ != nullptr) deleteMe_();
  dlclose(handle_);
}

void* PluginLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

void PluginLibrary::start(std::shared_ptr<CVarManagerWrapper> console,
                          std::shared_ptr<GameWrapper> game) {
  instance_->cvarManager = std::move(console);
  instance_->gameWrapper = std::move(game);
  instance_->onLoad();
}

void PluginLibrary::stop() { instance_->onUnload(); }

}  // namespace sim
