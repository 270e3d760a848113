#pragma once
// A program the Wine tests start, with its standard output and error going
// to files the test can read while it runs. A process still running when its
// object goes away is killed and reaped, so no test leaves one behind.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zelvar::wine_test {

using Clock = std::chrono::steady_clock;

// Generous limits for a slow, shared machine. They bound how long a failing
// test waits; nothing asserts that anything happens sooner.
inline constexpr std::chrono::seconds kPatience{45};

class ChildProcess {
 public:
  // Starts argv[0] (searched on PATH) with `environment` ("NAME=value"
  // entries) as its whole environment. Throws std::runtime_error when it
  // cannot be started.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& stdout_path, const std::string& stderr_path);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit status once the process has ended by `deadline`; nothing if it
  // is still running then. A process ended by a signal gives 128 + signal.
  std::optional<int> WaitUntil(Clock::time_point deadline);
  std::optional<int> Wait(std::chrono::milliseconds limit = kPatience) {
    return WaitUntil(Clock::now() + limit);
  }
  bool Running();
  void Kill();

  std::string Stdout() const;
  std::string Stderr() const;
  // The first line of standard output without its line end, once one has
  // been written by `deadline`.
  std::optional<std::string> FirstLine(Clock::time_point deadline) const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string stdout_path_;
  std::string stderr_path_;
};

// The whole text of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Runs a program to its end (killing it at the deadline) and returns its exit
// status, or nothing when it had to be killed.
std::optional<int> RunToEnd(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment,
                            const std::string& log_path,
                            std::chrono::milliseconds limit = kPatience);

// Full path of `program` on PATH; empty when it is not there.
std::string FindOnPath(const std::string& program);

}  // namespace zelvar::wine_test
