// The Linux program's entry: --help and --version before anything else; then
// the invocation read once, the backend it asks for, and the core. A saver
// that a termination signal closed ends by that signal once everything is
// torn down, so that its parent sees how it ended.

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
#include "app/usage.h"
#include "platform/platform.h"
#include "platform/linux/signals.h"
#include "rain/zelvar_form_unit.h"

namespace {

int Run(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const std::optional<std::string> text = zelvar::InformationRequest(args)) {
    std::fputs(text->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const char* host_window = std::getenv(zelvar::kHostWindowVariable);
  const zelvar::platform::Invocation invocation = zelvar::ReadInvocation(
      args, host_window != nullptr ? std::optional<std::string>(host_window) : std::nullopt);
  std::unique_ptr<zelvar::platform::Platform> platform;
  try {
    platform = zelvar::platform::CreatePlatform(invocation);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", zelvar::platform::kProgramName, error.what());
    return 1;
  }
  static zelvar::ZelvarFormUnit unit;
  const int status = zelvar::RunZelvar(*platform, unit, argc > 0 ? argv[0] : "zelvar", invocation);
  platform.reset();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  zelvar::platform::EndByTakenSignal();
  return status;
}
