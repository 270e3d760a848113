#include "platform/linux/idle/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace zelvar::platform {

LoadedLibrary::LoadedLibrary(const char* soname) : soname_(soname) {
  // RTLD_NODELETE: the library stays mapped after dlclose. libXss keeps
  // its per-display records in its own statics, and a display that is never
  // closed (its server gone) still points into them until the process ends.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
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
