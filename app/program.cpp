/*
 * Turns the command line and environment into an invocation, makes the platform for it and passes
 * both to RunZelvar.
 */
#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host_window_option.h"
#include "app/invocation.h"
#include "app/startup.h"
#include "platform/error_line.h"
#include "platform/platform.h"
#include "rain/zelvar_form_unit.h"

namespace zelvar {

int RunProgram(int argc, char** argv, const char* error_prefix) {
  // With argc 0 there is no program path to skip, so the range stays empty.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* host_window = std::getenv(kHostWindowVariable);
  // An unset variable becomes nullopt, a set but empty one an empty string, so ReadInvocation can
  // tell them apart.
  const platform::Invocation invocation = ReadInvocation(
      args, host_window != nullptr ? std::optional<std::string>(host_window) : std::nullopt);
  std::unique_ptr<platform::Platform> platform;
  try {
    platform = platform::CreatePlatform(invocation);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", error_prefix,
                 platform::EscapeControlCharacters(error.what()).c_str());
    return 1;
  }
  // The unit-level state lives for the whole process.
  static ZelvarFormUnit unit;
  // The platform, a local, is destroyed on return, before the static unit.
  return RunZelvar(*platform, unit, argc > 0 ? argv[0] : "zelvar", invocation);
}

}  // namespace zelvar
