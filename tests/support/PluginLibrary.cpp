#include "PluginLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace testhost {

PluginLibrary::PluginLibrary(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error(dlerror());
  exports_ = static_cast<const PluginInfo*>(symbol("exports"));
  getPlugin_ = reinterpret_cast<PluginFactory>(symbol("getPlugin"));
  deleteMe_ = reinterpret_cast<PluginTeardown>(symbol("deleteMe"));
  if (!exports_ || !getPlugin_ || !deleteMe_) throw std::runtime_error("missing export");
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

void* PluginLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace testhost
