#pragma once
// `zelvar --idle [DURATION]` (Linux): stays in the user's session and starts
// the full-screen saver whenever the session has been idle for DURATION
// (platform/linux/idle/idle_duration.h; without one, a time fitted before
// the desktop's own blank or lock, desktop_delay.h), from the session's own
// idle source
// (idle_source_choice.h), until a termination signal ends it. One per user:
// a second one ends at once.

#include <string>
#include <vector>

namespace zelvar::platform {

// Whether `args` (the arguments after the program's path) ask for --idle.
bool IsIdleRequest(const std::vector<std::string>& args);

// Runs it; returns the exit status: 1 after a one-line message on standard
// error when the arguments are wrong, another one runs, or no idle source
// answers; 0 when a termination signal ended it (the caller then ends by
// that signal, EndByTakenSignal). `argv0` is passed on to the saver.
int RunIdle(const std::vector<std::string>& args, const std::string& argv0);

}  // namespace zelvar::platform
