#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a descriptor that an event loop
// polls, so that a host stopping the saver (xscreensaver sends SIGTERM), a
// Ctrl+C or a closed terminal end it the way a close does, with the loop
// cleaning up (grabs released, pointer shown) instead of the process dying
// in the middle. Once the program has torn everything down, it ends by the
// signal it took (EndByTakenSignal), so that its parent still sees a signal
// death, as the convention for programs that clean up on these signals is.
//
// A self-pipe: the handler writes the signal's number into a non-blocking
// pipe. Child processes inherit neither the handlers (exec resets them) nor a
// blocked signal mask, as they would with signalfd. A signal the process was
// started with ignored (nohup) stays ignored.
//
// The clean-up may itself wait on a server that no longer answers (a
// stopped X server, a hung compositor), and a signal may come while no loop
// is there to take it (Xlib or libwayland blocked inside a call): the first
// signal therefore also starts a watchdog (SIGALRM, kCleanUpGrace). Should
// the process still live when it fires, the handler ends the saver child
// (EndWithThisProcess), puts back the signal's default action and raises it,
// from the handler: nothing else is safe there.

#include <sys/types.h>

#include <memory>
#include <optional>

namespace zelvar::platform {

class TerminationSignals {
 public:
  // Installs the handlers; throws std::runtime_error when it cannot. One
  // instance at a time in a process.
  TerminationSignals();
  // Puts back the dispositions found at construction.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Readable once a signal has come; poll it for POLLIN.
  int fd() const { return read_fd_; }
  // The first signal that came since the last call, if any; empties the pipe.
  std::optional<int> Take();
  // Whether a signal has come since the live instance was made, taken or
  // not: every wait of the program (a modal box's, the preview's) ends on
  // it. False while no instance lives.
  static bool Came();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

// How long the clean-up after a termination signal may take before the
// process ends by that signal regardless. The clean-up of every mode takes
// milliseconds where its servers answer.
inline constexpr unsigned kCleanUpGraceSeconds = 3;

// A child process (the saver --idle started) that must not outlive this
// one: a process that ends without its clean-up (the watchdog above, a lost
// X connection) sends it SIGTERM first. -1: none.
void EndWithThisProcess(pid_t child);
// Sends the child above SIGTERM, if any; safe in a signal handler.
void EndChildWithThisProcess();

// The live instance, made (handlers installed) when none lives; each loop
// of the process holds it, so that a second loop (a platform made inside
// another) shares the handlers instead of failing.
std::shared_ptr<TerminationSignals> HoldTerminationSignals();

// When a termination signal came while handlers were installed (the first
// one, taken by a loop or not yet): puts back its default action, lets it
// through and raises it, so the process ends by it (status 128 + n in a
// shell). Call at the very end, with every window and connection gone.
// Returns when none came.
void EndByTakenSignal();

}  // namespace zelvar::platform
