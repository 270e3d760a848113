#pragma once
// A program under test running as a child process, with its standard output
// and error captured.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/x11/harness/spawn.h"

namespace zelvar::xtest {

struct ExitStatus {
  bool exited = false;  // ended by exit(); `code` is its status
  int code = -1;
  int signal = 0;  // the signal that ended it, when not exited
  bool core_dumped = false;

  // For test messages: "exit 0", "signal 9", "signal 6 (core dumped)".
  std::string Describe() const;
  bool operator==(const ExitStatus&) const = default;
};

class ChildProcess {
 public:
  // Starts `program` with `args`; throws std::runtime_error when it cannot.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const Environment& env);
  // Kills the child if it still runs, and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The status once it has ended; nothing while it still runs after `timeout`.
  std::optional<ExitStatus> WaitFor(std::chrono::milliseconds timeout);
  // Waits up to `timeout`, then kills it (SIGKILL) and returns that status.
  ExitStatus WaitOrKill(std::chrono::milliseconds timeout);
  // Whether it still runs (reaping it when it has ended).
  bool Running();
  void Signal(int signal);
  // Everything it has written so far.
  std::string Stdout() const;
  std::string Stderr() const;

 private:
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  int out_fd_ = -1;  // unlinked temporary files the child writes into
  int err_fd_ = -1;
};

}  // namespace zelvar::xtest
