#include "platform/linux/idle/idle_loop.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/error_line.h"
#include "platform/linux/time_left.h"

extern char** environ;

namespace zelvar::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The saver this loop started: its process and a descriptor that becomes
// readable when it ends (so the loop needs no SIGCHLD handler).
class SaverChild {
 public:
  SaverChild(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) { EndWithThisProcess(pid); }
  ~SaverChild() { End(SIGTERM); }
  SaverChild(const SaverChild&) = delete;
  SaverChild& operator=(const SaverChild&) = delete;

  int pidfd() const { return pidfd_; }
  // Reaps it once it has ended.
  void Reap() {
    if (pid_ < 0) return;
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    EndWithThisProcess(-1);
    pid_ = -1;
    close(pidfd_);
  }
  // Passes `signal` on and waits for it to end: the saver cleans up (grabs,
  // pointer) and ends at once on each termination signal.
  void End(int signal) {
    if (pid_ < 0) return;
    kill(pid_, signal);
    Reap();
  }

 private:
  pid_t pid_;
  int pidfd_;
};

// One line on standard error, escaped as every line the program writes.
void WriteLine(const IdleLoopSettings& settings, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", settings.program_name.c_str(),
               EscapeControlCharacters(text).c_str());
  std::fflush(stderr);
}

// Starts the saver; nothing (after a message) when it cannot start now, so
// that the next idle period tries again.
std::unique_ptr<SaverChild> StartSaver(const IdleLoopSettings& settings) {
  std::vector<char*> argv;
  for (const std::string& arg : settings.saver_argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, settings.saver_path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    WriteLine(settings, std::string("cannot start the saver: ") + std::strerror(error));
    return nullptr;
  }
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    // Without a descriptor to wait on, wait here: the saver runs until the
    // user comes back anyway.
    WriteLine(settings, std::string("cannot watch the saver: ") + std::strerror(errno));
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
  }
  return std::make_unique<SaverChild>(pid, pidfd);
}

int MillisecondsUntil(Clock::time_point when) {
  return std::min(MillisecondsLeft(when), 24 * 3600 * 1000);
}

// A deadline that is not set.
constexpr Clock::time_point kNever = Clock::time_point::max();

void LowerTimeout(int& timeout_ms, Clock::time_point when) {
  if (when == kNever) return;
  const int until = MillisecondsUntil(when);
  if (timeout_ms < 0 || until < timeout_ms) timeout_ms = until;
}

}  // namespace

IdleLoopSettings SaverLoopSettings(std::chrono::milliseconds duration, const std::string& argv0,
                                   const std::string& program_name) {
  IdleLoopSettings settings;
  settings.duration = duration;
  settings.saver_path = "/proc/self/exe";
  settings.saver_argv = {argv0, "/s"};
  settings.program_name = program_name;
  return settings;
}

int RunIdleLoop(IdleSource& source, TerminationSignals& signals, const IdleLoopSettings& settings,
                SessionLockWatch* lock) {
  std::unique_ptr<SaverChild> saver;
  bool idle = false;
  // While an idle period is inhibited: when to ask again.
  Clock::time_point recheck_at = kNever;
  // Once the inhibition has gone: when the saver starts if no input comes.
  Clock::time_point start_at = kNever;

  // Ends the idle period: no saver until the next one.
  auto spend_period = [&] {
    idle = false;
    recheck_at = kNever;
    start_at = kNever;
  };
  auto try_start = [&] {
    if (saver) return;
    if (lock != nullptr && lock->Locked()) {
      spend_period();
      return;
    }
    if (source.Inhibited()) {
      recheck_at = Clock::now() + settings.inhibited_recheck;
      return;
    }
    if (settings.may_start && !settings.may_start()) {
      spend_period();
      return;
    }
    // A signal that came during the questions (which it cut short) ends
    // the loop at its next look: no saver for a moment in between.
    if (TerminationSignals::Came()) return;
    saver = StartSaver(settings);
  };

  try {
    while (true) {
      int timeout_ms = -1;
      pollfd fds[4] = {};
      fds[0] = source.Prepare(timeout_ms);
      fds[1] = {signals.fd(), POLLIN, 0};
      fds[2] = {saver ? saver->pidfd() : -1, POLLIN, 0};
      fds[3] = lock != nullptr ? lock->Prepare(timeout_ms) : pollfd{-1, 0, 0};
      LowerTimeout(timeout_ms, recheck_at);
      LowerTimeout(timeout_ms, start_at);
      if (poll(fds, 4, timeout_ms) < 0 && errno != EINTR) {
        throw std::runtime_error(std::string("cannot wait: ") + std::strerror(errno));
      }

      if (const std::optional<int> taken = signals.Take()) {
        if (saver) saver->End(*taken);
        return 0;
      }
      if (saver && (fds[2].revents & POLLIN) != 0) {
        saver->Reap();
        saver.reset();
      }
      // Before the idle changes, so that an idle period that the lock
      // interrupted starts nothing.
      if (lock != nullptr) {
        lock->Process();
        if (lock->TakeLockCame()) {
          if (saver) saver->End(SIGTERM);
          saver.reset();
          spend_period();
        }
      }
      for (const IdleChange change : source.Process(fds[0].revents)) {
        idle = change == IdleChange::Idle;
        recheck_at = kNever;
        start_at = kNever;
        if (idle) try_start();
      }
      const Clock::time_point now = Clock::now();
      if (idle && now >= recheck_at) {
        recheck_at = kNever;
        if (source.Inhibited()) {
          recheck_at = now + settings.inhibited_recheck;
        } else {
          start_at = now + settings.duration;
        }
      }
      if (idle && now >= start_at) {
        start_at = kNever;
        try_start();
      }
    }
  } catch (const std::runtime_error& error) {
    // A call that a termination signal interrupted is no fault of the
    // source: the signal ends the loop as above, with no line.
    if (TerminationSignals::Came()) {
      if (saver) saver->End(signals.Take().value_or(SIGTERM));
      return 0;
    }
    WriteLine(settings, error.what());
    return 1;
  }
}

}  // namespace zelvar::platform
