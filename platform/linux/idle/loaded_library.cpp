/*
 * Wraps dlopen, dlsym and dlclose so that the handle lives exactly as long as the object.
 */
#include "platform/linux/idle/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace zelvar::platform {

LoadedLibrary::LoadedLibrary(const char* soname) : soname_(soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  // Throwing here means the destructor does not run, so dlclose never gets a null handle.
  if (handle_ == nullptr) throw std::runtime_error("cannot load " + soname_);
}

LoadedLibrary::~LoadedLibrary() {
  dlclose(handle_);
}

void* LoadedLibrary::Find(const char* name) const {
  void* const symbol = dlsym(handle_, name);
  if (symbol == nullptr) throw std::runtime_error(soname_ + " has no " + name);
  return symbol;
}

}  // namespace zelvar::platform
