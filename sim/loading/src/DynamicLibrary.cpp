/*
 * Moves a library handle between owners, leaving the source null so that its close() does nothing.
 */
#include "loading/DynamicLibrary.h"

#include <utility>

#include "base/Error.h"
namespace sim {

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  // Self-assignment would otherwise close the handle being kept.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

}  // namespace sim
