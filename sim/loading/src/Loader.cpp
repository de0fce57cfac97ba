#include "loading/Loader.h"

#include "loading/PluginCall.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace sim {

LoadError::LoadError(const std::string& path, std::string reason)
    : Error(fmt::format("cannot load plug-in \"{}\": {}", path, reason)),
      reason_(std::move(reason)) {}

namespace {

bool gLoadFromCopies = false;
// The copy being opened, as a C string, for removeCopyBeingOpened: a crash or an exit in the
// library's constructors ends the process inside the open. A fixed buffer, read by a signal
// handler; empty when no copy is being opened (or its path is too long to keep).
char gOpeningCopy[4096] = {};
std::string gCopiesFolder;  // empty: the temporary folder

// Opens the library at `path`, or a copy of it made for this open, which is removed again at
// once where a mapped file can be (POSIX). Throws Error with the loader's reason.
DynamicLibrary openFileOrCopy(const std::string& path) {
  if (!gLoadFromCopies) return DynamicLibrary::open(path);
  namespace fs = std::filesystem;
  static unsigned next = 0;
  const fs::path file(std::u8string(path.begin(), path.end()));
  const fs::path folder = gCopiesFolder.empty()
                              ? fs::temp_directory_path()
                              : fs::path(std::u8string(gCopiesFolder.begin(), gCopiesFolder.end()));
  const fs::path copy =
      folder / fmt::format("scorewarp-{}-{}{}",
                           std::chrono::steady_clock::now().time_since_epoch().count(), next++,
                           file.extension().string());
  std::error_code ec;
  if (!fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec)) {
    throw Error(fmt::format("cannot copy it to {}: {}", copy.string(), ec.message()));
  }
  struct Removed {
    const fs::path& copy;
    ~Removed() {
      gOpeningCopy[0] = '\0';
      std::error_code ignored;
      fs::remove(copy, ignored);
    }
  } removed{copy};
  if (const std::string text = copy.string(); text.size() < sizeof gOpeningCopy) {
    std::memcpy(gOpeningCopy, text.c_str(), text.size() + 1);
  }
  try {
    return DynamicLibrary::open(copy.string());
  } catch (const Error& e) {
    // The loader's reason names the file it opened: the user knows the file, not the copy.
    std::string reason = e.what();
    const std::string copied = copy.string();
    if (const std::size_t at = reason.find(copied); at != std::string::npos) {
      reason.replace(at, copied.size(), path);
    }
    throw Error(reason);
  }
}

}  // namespace

void setLoadFromCopies(bool copies) { gLoadFromCopies = copies; }
void setCopiesFolder(const std::string& folder) { gCopiesFolder = folder; }

void removeCopyBeingOpened() {
#if !defined(_WIN32)
  if (gOpeningCopy[0] != '\0') unlink(gOpeningCopy);
#endif
}

DynamicLibrary openPluginFile(const std::string& path) {
  const std::u8string utf8(path.begin(), path.end());
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(utf8, ec);
  if (!std::filesystem::exists(status)) throw LoadError(path, "no such file");
  if (std::filesystem::is_directory(status)) {
    throw LoadError(path, "is a directory, not a library");
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw LoadError(path, "is not a regular file, not a library");
  }
  // Opening it runs the library's constructors: the plug-in's code.
  std::string refused;
  DynamicLibrary library;
  try {
    library = pluginCall(calls::libraryConstructors, [&] {
      try {
        return openFileOrCopy(path);
      } catch (const Error& e) {
        refused = e.what();
        return DynamicLibrary();
      }
    });
  } catch (const PluginError& e) {
    throw LoadError(path, fmt::format("{} failed: {}", e.call(), e.reason()));
  }
  if (!library.isOpen()) {
    throw LoadError(path, fmt::format("not a loadable library ({})", refused));
  }
  return library;
}

Exports resolveExports(const DynamicLibrary& library) {
  return {static_cast<const PluginInfo*>(library.symbol(kRecordExport)),
          library.function<PluginFactory>(kFactoryExport),
          library.function<PluginTeardown>(kTeardownExport)};
}

namespace {

// The region of `image` that holds [address, address + size); null when none does.
const DynamicLibrary::Region* regionHolding(const std::vector<DynamicLibrary::Region>& image,
                                            const void* address, std::size_t size) {
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  for (const DynamicLibrary::Region& region : image) {
    if (begin >= region.begin && begin < region.end && region.end - begin >= size) return &region;
  }
  return nullptr;
}

// Why the record's text field `field` cannot be read as a text of the library; empty when it
// can.
std::string textFault(const char* field, const char* text,
                      const std::vector<DynamicLibrary::Region>& image) {
  if (text == nullptr) return fmt::format("the record's {} is null", field);
  if (image.empty()) return {};
  const DynamicLibrary::Region* region = regionHolding(image, text, 1);
  if (region == nullptr) return fmt::format("the record's {} points outside the library", field);
  const auto length =
      static_cast<std::size_t>(region->end - reinterpret_cast<std::uintptr_t>(text));
  if (std::memchr(text, '\0', length) == nullptr) {
    return fmt::format("the record's {} does not end within the library", field);
  }
  return {};
}

}  // namespace

std::string recordFault(const Exports& exports) {
  std::vector<std::string> missing;
  if (exports.info == nullptr) missing.emplace_back("\"exports\"");
  if (exports.getPlugin == nullptr) missing.emplace_back("\"getPlugin\"");
  if (exports.deleteMe == nullptr) missing.emplace_back("\"deleteMe\"");
  if (!missing.empty()) {
    return fmt::format("missing export{} {}", missing.size() > 1 ? "s" : "",
                       fmt::join(missing, ", "));
  }
  const std::optional<std::size_t> size = DynamicLibrary::objectSize(exports.info);
  if (size && *size < sizeof(PluginInfo)) {
    return fmt::format("the exports symbol is {} bytes, smaller than the {}-byte record", *size,
                       sizeof(PluginInfo));
  }
  // The record must lie in the image its factory lies in: the library's own, not another's
  // nor an address outside every image (an absolute symbol). Where the platform cannot say,
  // the record and its texts are taken on trust.
  const std::vector<DynamicLibrary::Region> image = DynamicLibrary::imageHolding(exports.info);
  const std::vector<DynamicLibrary::Region> own =
      DynamicLibrary::imageHolding(reinterpret_cast<const void*>(exports.getPlugin));
  const bool ownImage = own.empty() || (!image.empty() && image.front().begin == own.front().begin);
  if (!ownImage ||
      (!image.empty() && regionHolding(image, exports.info, sizeof(PluginInfo)) == nullptr)) {
    return "the exports symbol does not lie within the library";
  }
  const PluginInfo& info = *exports.info;
  if (info.hostRevision != kHostRevision) {
    return fmt::format("built for host revision {}; this host is revision {}", info.hostRevision,
                       kHostRevision);
  }
  const std::pair<const char*, const char*> texts[] = {{"sourcePath", info.sourcePath},
                                                       {"typeName", info.typeName},
                                                       {"displayName", info.displayName},
                                                       {"versionText", info.versionText}};
  for (const auto& [field, text] : texts) {
    if (std::string fault = textFault(field, text, image); !fault.empty()) return fault;
  }
  return {};
}

LoadedPlugin::LoadedPlugin(std::string path, DynamicLibrary library)
    : path_(std::move(path)), library_(std::move(library)) {}

std::unique_ptr<LoadedPlugin> LoadedPlugin::open(const std::string& path) {
  // From here on the destructor closes the library on every path out.
  std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin(path, openPluginFile(path)));

  const Exports exports = resolveExports(plugin->library_);
  if (std::string fault = missingExports(plugin->library_, exports); !fault.empty()) {
    throw LoadError(path, std::move(fault));
  }
  if (std::string fault = recordFault(exports); !fault.empty()) {
    throw LoadError(path, std::move(fault));
  }
  // The texts are copied now, as they were checked: the record is the plug-in's memory, which
  // it may change or free while it is loaded.
  plugin->info_ =
      RecordTexts{exports.info->typeName, exports.info->displayName, exports.info->versionText};
  plugin->deleteMe_ = exports.deleteMe;

  try {
    // Reading the answer and asking the instance for its interfaces read memory the plug-in
    // gave: a crash there is the plug-in's, in getPlugin.
    pluginCall(calls::getPlugin, [&] {
      std::shared_ptr<BakkesModPlugin>* shared = exports.getPlugin();
      if (shared == nullptr || !*shared) return;
      plugin->instance_ = *shared;
      plugin->settings_ = dynamic_cast<PluginSettingsWindow*>(plugin->instance_.get());
      plugin->window_ = dynamic_cast<PluginWindow*>(plugin->instance_.get());
    });
  } catch (const PluginError& e) {
    throw LoadError(path, fmt::format("{} failed: {}", e.call(), e.reason()));
  }
  if (!plugin->instance_) throw LoadError(path, "getPlugin returned no instance");
  return plugin;
}

LoadedPlugin::~LoadedPlugin() {
  try {
    close();
  } catch (const PluginError&) {
    // Only an open that failed half way gets here; its own fault is the one reported.
  }
}

void LoadedPlugin::release() {
  settings_ = nullptr;
  window_ = nullptr;
  if (instance_ == nullptr) return;
  // The instance lives until both the host's copy and the library's own handle are gone; its
  // destructor is the plug-in's code too.
  pluginCall(calls::deleteMe, [this] {
    instance_.reset();
    if (deleteMe_ != nullptr) deleteMe_();
  });
}

void LoadedPlugin::close(bool keepMapped) {
  if (!library_.isOpen()) return;
  std::optional<PluginError> failure;
  try {
    release();
  } catch (const PluginError& e) {
    failure = e;
  }
  instance_.reset();
  if (keepMapped) {
    // Code of the library may still run: it stays in memory for as long as the process does.
    library_.keepMapped();
  } else {
    try {
      pluginCall(calls::libraryDestructors, [this] { library_.close(); });
    } catch (const PluginError& e) {
      if (!failure) failure = e;
    }
  }
  if (failure) throw *failure;
}

void LoadedPlugin::start(std::shared_ptr<CVarManagerWrapper> console,
                         std::shared_ptr<GameWrapper> game) {
  instance_->cvarManager = std::move(console);
  instance_->gameWrapper = std::move(game);
  pluginCall(calls::onLoad, [this] { instance_->onLoad(); });
}

void LoadedPlugin::stop() {
  pluginCall(calls::onUnload, [this] { instance_->onUnload(); });
}

}  // namespace sim
