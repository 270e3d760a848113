// The program's entry: picks nothing itself; the linked backend provides the
// platform, the core does the rest.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/platform.h"
#include "rain/zelvar_form_unit.h"

int main(int argc, char** argv) {
  std::unique_ptr<zelvar::platform::Platform> platform;
  try {
    platform = zelvar::platform::CreatePlatform();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Application Error: %s\n", error.what());
    return 1;
  }
  static zelvar::ZelvarFormUnit unit;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* host_window = std::getenv("XSCREENSAVER_WINDOW");
  return zelvar::RunZelvar(
      *platform, unit, argc > 0 ? argv[0] : "zelvar", args,
      host_window != nullptr ? std::optional<std::string>(host_window) : std::nullopt);
}
