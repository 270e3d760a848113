#pragma once
// The --idle loop: waits for the session's idle periods and starts the
// full-screen saver in each, as a child process, one at a time.
//
// The saver is this same program run with /s (through /proc/self/exe, so an
// upgrade that replaces the file on disk does not matter), so its own guard
// keeps it from doubling a saver that is already running, whoever started
// it. A period that began while something inhibits idleness (a source's
// Inhibited()) is looked at again every kInhibitedRecheck; once nothing
// inhibits any more, the saver starts after a further full duration without
// input, as a compositor that honours inhibitors itself does.

#include <chrono>
#include <string>

#include "platform/linux/idle/idle_source.h"
#include "platform/linux/signals.h"

namespace zelvar::platform {

inline constexpr std::chrono::seconds kInhibitedRecheck{10};

// Runs until a termination signal comes (returns 0; the signal has then been
// passed on to a running saver and the saver reaped, and the caller ends by
// the signal) or the source is gone (returns 1 after a one-line message on
// standard error prefixed by `program_name`, with any saver ended).
// `saver_argv0` is the saver's argv[0].
int RunIdleLoop(IdleSource& source, TerminationSignals& signals, std::chrono::milliseconds duration,
                const std::string& saver_argv0, const char* program_name);

}  // namespace zelvar::platform
