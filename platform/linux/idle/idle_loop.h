#pragma once
// The --idle loop: waits for the session's idle periods and starts the
// full-screen saver in each, as a child process, one at a time.
//
// The saver is this same program run with /s (through /proc/self/exe, so an
// upgrade that replaces the file on disk does not matter), so its own guard
// keeps it from doubling a saver that is already running, whoever started
// it. No saver starts while `lock` (when given) says the session is locked
// or blanked; a lock ends a running saver, and the idle period it came in
// counts as spent, so the next saver waits for a fresh one. A period that
// began while something inhibits idleness (a source's Inhibited()) is
// looked at again every kInhibitedRecheck; once nothing inhibits any more,
// the saver starts after a further full duration without input, as a
// compositor that honours inhibitors itself does.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/idle/idle_source.h"
#include "platform/linux/session_lock/session_lock_watch.h"
#include "platform/linux/signals.h"

namespace zelvar::platform {

inline constexpr std::chrono::seconds kInhibitedRecheck{10};

struct IdleLoopSettings {
  // The idle time after an inhibition has gone.
  std::chrono::milliseconds duration{0};
  // The saver: the program file and its whole argv (argv[0] first).
  std::string saver_path;
  std::vector<std::string> saver_argv;
  std::chrono::milliseconds inhibited_recheck = kInhibitedRecheck;
  // The first word of its messages.
  std::string program_name;
  // Asked just before each saver would start; false skips that start, as a
  // lock does (the idle period counts as spent). Empty: always starts.
  std::function<bool()> may_start;
};

// The saver as --idle starts it: this program, with /s.
IdleLoopSettings SaverLoopSettings(std::chrono::milliseconds duration, const std::string& argv0,
                                   const std::string& program_name);

// Runs until a termination signal comes (returns 0; the signal has then been
// passed on to a running saver and the saver reaped, and the caller ends by
// the signal) or the source is gone (returns 1 after a one-line message on
// standard error, with any saver ended).
int RunIdleLoop(IdleSource& source, TerminationSignals& signals, const IdleLoopSettings& settings,
                SessionLockWatch* lock = nullptr);

}  // namespace zelvar::platform
