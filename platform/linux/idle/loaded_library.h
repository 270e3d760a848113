#pragma once
// A shared library opened at run time, for what only `zelvar --idle` uses
// (the session bus, the X screen-saver extension): the saver itself then
// starts without loading them.

#include <string>

namespace zelvar::platform {

class LoadedLibrary {
 public:
  // Opens `soname`; throws std::runtime_error naming it when it cannot.
  explicit LoadedLibrary(const char* soname);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // The function `name`, of the type its header declares (ZELVAR_LIBRARY_FUNCTION
  // spells both once); throws std::runtime_error when the library lacks it.
  template <typename Function>
  Function* Get(const char* name) const {
    return reinterpret_cast<Function*>(Find(name));
  }

 private:
  void* Find(const char* name) const;

  std::string soname_;
  void* handle_ = nullptr;
};

#define ZELVAR_LIBRARY_FUNCTION(library, name) (library).Get<decltype(name)>(#name)

}  // namespace zelvar::platform
