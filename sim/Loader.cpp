/*
 * Opens a plug-in library, checks what it exports and keeps its instance alive until the library
 * is closed. PluginLibrary::open goes from file to handle to exports to record to instance, and
 * throws LoadError at the first step that fails. The free functions report a fault as text instead
 * of throwing, so that other callers can use the same steps.
 */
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

// Takes over the dlopen handle, which the destructor closes.
PluginLibrary::PluginLibrary(std::string path, void* handle)
    : path_(std::move(path)), handle_(handle) {}

std::string loadablePath(const std::string& path) {
  // "Foo.so" becomes "./Foo.so"; "lib/Foo.so" stays as it is.
  return path.find('/') == std::string::npos ? "./" + path : path;
}

void* openLibraryFile(const std::string& path, std::string& fault) {
  std::error_code ec;
  // With an error code, exists does not throw: a path that cannot be examined also ends as "no
  // such file".
  if (!std::filesystem::exists(path, ec)) {
    fault = "no such file";
    return nullptr;
  }
  if (std::filesystem::is_directory(path, ec)) {
    fault = "is a directory, not a library";
    return nullptr;
  }
  // RTLD_NOW makes an unresolved symbol fail here rather than at its first call; RTLD_LOCAL keeps
  // the plug-in's symbols from serving libraries loaded later.
  void* handle = dlopen(loadablePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror may return null and clears its message once read, so it is called once and kept.
    const char* reason = dlerror();
    fault = fmt::format("not a loadable library ({})", reason ? reason : "dlopen failed");
  }
  return handle;
}

Exports resolveExports(void* library) {
  return {static_cast<const PluginInfo*>(dlsym(library, "exports")),
          reinterpret_cast<PluginFactory>(dlsym(library, "getPlugin")),
          reinterpret_cast<PluginTeardown>(dlsym(library, "deleteMe"))};
}

std::string revisionFault(const PluginInfo& info) {
  if (info.hostRevision == kHostRevision) return {};
  return fmt::format("built for host revision {}; this host is revision {}", info.hostRevision,
                     kHostRevision);
}

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path) {
  std::string fault;
  void* handle = openLibraryFile(path, fault);
  if (handle == nullptr) fail(path, fault);
  // From here on the destructor closes the library on every path out.
  std::unique_ptr<PluginLibrary> library(new PluginLibrary(path, handle));

  const Exports exports = resolveExports(handle);
  if (exports.info == nullptr) fail(path, "missing export \"exports\"");
  if (exports.getPlugin == nullptr) fail(path, "missing export \"getPlugin\"");
  if (exports.deleteMe == nullptr) fail(path, "missing export \"deleteMe\"");
  library->info_ = exports.info;
  library->deleteMe_ = exports.deleteMe;

  const PluginInfo& info = *library->info_;
  // The revision is compared before the record's name pointers are read and before any plug-in
  // function is called.
  if (std::string revision = revisionFault(info); !revision.empty()) fail(path, revision);
  if (info.typeName == nullptr || info.displayName == nullptr || info.versionText == nullptr ||
      info.sourcePath == nullptr) {
    fail(path, "its record has a null name");
  }

  std::shared_ptr<BakkesModPlugin>* shared = exports.getPlugin();
  if (shared == nullptr || !*shared) fail(path, "getPlugin returned no instance");
  // Copying the shared pointer adds the host's own reference. From here on the destructor also
  // calls deleteMe; after an earlier failure it only closes the library.
  library->instance_ = *shared;
  // Null when the plug-in's class lacks the interface. Both pointers borrow from instance_ and are
  // valid only as long as it is.
  library->settings_ = dynamic_cast<PluginSettingsWindow*>(library->instance_.get());
  library->window_ = dynamic_cast<PluginWindow*>(library->instance_.get());
  return library;
}

PluginLibrary::~PluginLibrary() {
  settings_ = nullptr;
  window_ = nullptr;
  // The instance lives until both the host's copy and the library's own handle are gone.
  const bool created = instance_ != nullptr;
  // The order matters: the host's reference goes first, then the library's through deleteMe, and
  // dlclose comes last because the instance's destructor is code inside the library.
  instance_.reset();
  if (created && deleteMe_ != nullptr) deleteMe_();
  dlclose(handle_);
}

void* PluginLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

void PluginLibrary::start(std::shared_ptr<CVarManagerWrapper> console,
                          std::shared_ptr<GameWrapper> game) {
  // Both wrappers are in place before onLoad runs, so the plug-in can use them there.
  instance_->cvarManager = std::move(console);
  instance_->gameWrapper = std::move(game);
  instance_->onLoad();
}

void PluginLibrary::stop() { instance_->onUnload(); }

}  // namespace sim
