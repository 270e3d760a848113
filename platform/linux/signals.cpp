#include "platform/linux/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

namespace zelvar::platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler reaches the pipe through this; -1 while no instance lives.
std::atomic<int> signal_write_fd{-1};
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)] = {};
// The first signal that came, for EndByTakenSignal; 0 for none. Set by the
// handler, so that one coming while the loop winds down counts too.
volatile std::sig_atomic_t taken_signal = 0;
// Whether one came while the live instance lives; cleared by each new one.
volatile std::sig_atomic_t came_since_installed = 0;
// The child that ends with this process; -1 for none.
std::atomic<pid_t> dependent_child{-1};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a signal handler");
// SIGALRM's disposition before the watchdog took it, while an instance lives.
struct sigaction previous_alarm;
volatile std::sig_atomic_t alarm_taken = 0;

// Ends the process by signal `number`: puts back its default action, lets
// it through and raises it. Only calls that are safe in a signal handler.
[[noreturn]] void DieBySignal(int number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(number, &default_action, nullptr);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, number);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(number);
  // Not reached: the default action of each of the caught signals ends the
  // process. Should it not, end as a shell reports that signal.
  _exit(128 + number);
}

// The clean-up took longer than kCleanUpGraceSeconds: something it waits
// on does not answer. Ends the process by the signal it took, as
// EndByTakenSignal does, with only what is safe in a handler.
extern "C" void OnCleanUpOverdue(int) {
  const int number = taken_signal;
  if (number == 0) return;
  EndChildWithThisProcess();
  DieBySignal(number);
}

extern "C" void OnTerminationSignal(int number) {
  const int saved = errno;
  if (taken_signal == 0) taken_signal = number;
  // The first one since the instance was made starts the watchdog.
  if (came_since_installed == 0 && alarm_taken != 0) alarm(kCleanUpGraceSeconds);
  came_since_installed = 1;
  const int fd = signal_write_fd.load();
  if (fd >= 0) {
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal for the loop: dropping this one
    // loses nothing.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  if (signal_write_fd.load() >= 0) throw std::logic_error("termination signals already caught");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error(std::string("cannot make a pipe for signals: ") +
                             std::strerror(errno));
  }
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  came_since_installed = 0;
  signal_write_fd.store(write_fd_);
  {
    struct sigaction watchdog {};
    watchdog.sa_handler = OnCleanUpOverdue;
    sigemptyset(&watchdog.sa_mask);
    // It returns only for an alarm that is not its own (no signal taken):
    // the call it interrupted goes on.
    watchdog.sa_flags = SA_RESTART;
    alarm_taken = sigaction(SIGALRM, &watchdog, &previous_alarm) == 0 ? 1 : 0;
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction current {};
    sigaction(kSignals[i], nullptr, &current);
    installed[i] = current.sa_handler != SIG_IGN;
    if (!installed[i]) continue;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[i], &action, &previous[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (installed[i]) sigaction(kSignals[i], &previous[i], nullptr);
    installed[i] = false;
  }
  // The process lives on without the handlers (a test does): no watchdog.
  if (alarm_taken != 0) {
    alarm_taken = 0;
    alarm(0);
    sigaction(SIGALRM, &previous_alarm, nullptr);
  }
  signal_write_fd.store(-1);
  came_since_installed = 0;
  close(read_fd_);
  close(write_fd_);
}

std::optional<int> TerminationSignals::Take() {
  std::optional<int> first;
  unsigned char buffer[16];
  while (true) {
    const ssize_t n = read(read_fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    if (!first) first = buffer[0];
  }
  return first;
}

bool TerminationSignals::Came() {
  return came_since_installed != 0;
}

std::shared_ptr<TerminationSignals> HoldTerminationSignals() {
  static std::weak_ptr<TerminationSignals> live;
  std::shared_ptr<TerminationSignals> signals = live.lock();
  if (!signals) {
    signals = std::make_shared<TerminationSignals>();
    live = signals;
  }
  return signals;
}

void EndWithThisProcess(pid_t child) {
  dependent_child.store(child);
}

void EndChildWithThisProcess() {
  const pid_t child = dependent_child.load();
  if (child > 0) kill(child, SIGTERM);
}

void EndByTakenSignal() {
  const int number = taken_signal;
  if (number == 0) return;
  std::fflush(nullptr);
  DieBySignal(number);
}

}  // namespace zelvar::platform
