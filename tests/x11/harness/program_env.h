#pragma once
// The environment the program under test runs in.

#include <string>

#include "tests/x11/harness/spawn.h"

namespace zelvar::xtest {

// This process's environment with DISPLAY set to `display_name` and
// XDG_RUNTIME_DIR to `runtime_dir` (a private folder, so that the program's
// single-instance guard is this test's alone). No Wayland compositor is
// named, as in an X session, so the program chooses X11 even when the tests
// run inside a Wayland session.
inline Environment ProgramEnvironment(const std::string& display_name,
                                      const std::string& runtime_dir) {
  Environment env;
  env.Set("DISPLAY", display_name)
      .Set("XDG_RUNTIME_DIR", runtime_dir)
      .Unset("WAYLAND_DISPLAY")
      .Unset("ZELVAR_BACKEND");
  return env;
}

}  // namespace zelvar::xtest
