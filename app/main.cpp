// The Windows program's entry: picks nothing itself; the linked backend
// provides the platform, the core does the rest.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/invocation.h"
#include "app/startup.h"
#include "platform/platform.h"
#include "rain/zelvar_form_unit.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* host_window = std::getenv("XSCREENSAVER_WINDOW");
  const zelvar::platform::Invocation invocation = zelvar::ReadInvocation(
      args, host_window != nullptr ? std::optional<std::string>(host_window) : std::nullopt);
  std::unique_ptr<zelvar::platform::Platform> platform;
  try {
    platform = zelvar::platform::CreatePlatform(invocation);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Application Error: %s\n", error.what());
    return 1;
  }
  static zelvar::ZelvarFormUnit unit;
  return zelvar::RunZelvar(*platform, unit, argc > 0 ? argv[0] : "zelvar", invocation);
}
