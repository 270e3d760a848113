// The Linux program's entry: closed standard streams replaced first; --help,
// --version, --idle and --stop before anything else (--idle runs the saver
// as a child process of its own; --stop ends the running one); then the
// invocation read once, the backend it asks for, and the core. The
// termination signals are caught from before the first connection: a saver
// that a signal closed ends by that signal once everything is torn down, so
// that its parent sees how it ended.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/startup.h"
#include "app/usage.h"
#include "platform/linux/idle/run_idle.h"
#include "platform/linux/signals.h"
#include "platform/linux/standard_streams.h"
#include "platform/linux/stop_request.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  zelvar::platform::OpenClosedStandardStreams();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const std::optional<std::string> text = zelvar::InformationRequest(args)) {
    std::fputs(text->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Held until the process ends, so that a signal's watchdog stays armed
  // through the whole clean-up, the last connection's closing included.
  const std::shared_ptr<zelvar::platform::TerminationSignals> signals =
      zelvar::platform::HoldTerminationSignals();
  if (zelvar::platform::IsIdleRequest(args)) {
    const int status = zelvar::platform::RunIdle(args, argc > 0 ? argv[0] : "zelvar");
    zelvar::platform::EndByTakenSignal();
    return status;
  }
  if (zelvar::platform::IsStopRequest(args)) {
    const int status = zelvar::platform::RunStop(args, zelvar::kSaverGuardName);
    zelvar::platform::EndByTakenSignal();
    return status;
  }
  const int status = zelvar::RunProgram(argc, argv, zelvar::platform::kProgramName);
  zelvar::platform::EndByTakenSignal();
  return status;
}
