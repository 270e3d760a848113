#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a descriptor that an event loop
// polls, so that a host stopping the saver (xscreensaver sends SIGTERM), a
// Ctrl+C or a closed terminal end it the way a close does, with the loop
// cleaning up and status 0, instead of the process dying by the signal.
//
// A self-pipe: the handler writes the signal's number into a non-blocking
// pipe. Child processes inherit neither the handlers (exec resets them) nor a
// blocked signal mask, as they would with signalfd. A signal the process was
// started with ignored (nohup) stays ignored.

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

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace zelvar::platform
