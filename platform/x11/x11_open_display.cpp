#include "platform/x11/x11_open_display.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/linux/answer_limit.h"
#include "platform/linux/signals.h"
#include "platform/linux/time_left.h"

namespace zelvar::platform {
namespace {

// What the opening thread hands over. Shared, so that an abandoned thread
// that gets its answer late still has somewhere to put it.
struct Opening {
  std::mutex mutex;
  Display* display = nullptr;
  bool abandoned = false;
  int done[2] = {-1, -1};  // a pipe: readable once the opening has returned

  ~Opening() {
    for (const int fd : done) {
      if (fd >= 0) close(fd);
    }
  }
};

// The signals that the waiting thread, not the opener, is to take: a
// handler interrupts its poll, and the watchdog's raise() reaches it.
sigset_t SignalsForTheWaiter() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGALRM}) sigaddset(&set, number);
  return set;
}

}  // namespace

Display* OpenDisplayWithinLimit(const std::string& name) {
  auto opening = std::make_shared<Opening>();
  if (pipe2(opening->done, O_CLOEXEC) != 0) {
    // No pipe, no thread: open as Xlib does, without a limit.
    return XOpenDisplay(name.c_str());
  }
  // The thread inherits the mask in force when it is made.
  const sigset_t waiter_only = SignalsForTheWaiter();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &waiter_only, &before);
  std::thread opener([opening, name] {
    Display* display = XOpenDisplay(name.c_str());
    const std::lock_guard<std::mutex> lock(opening->mutex);
    // Past the limit nobody takes it; left open, as closing it would be
    // Xlib on a second thread while the first may use it.
    if (!opening->abandoned) opening->display = display;
    [[maybe_unused]] const ssize_t written = write(opening->done[1], "x", 1);
  });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);

  const auto deadline = std::chrono::steady_clock::now() + kFirstAnswerLimit;
  bool done = false;
  while (!done) {
    if (TerminationSignals::Came()) EndByTakenSignal();
    const int left = MillisecondsLeft(deadline);
    if (left == 0) break;
    pollfd wait{opening->done[0], POLLIN, 0};
    // A signal's handler ends the poll early (EINTR): looked at above.
    done = poll(&wait, 1, left) > 0;
  }
  if (done) {
    opener.join();
    return opening->display;
  }
  {
    const std::lock_guard<std::mutex> lock(opening->mutex);
    opening->abandoned = true;
  }
  opener.detach();
  throw X11NoAnswer("the X server \"" + name + "\" did not answer within " +
                    std::to_string(kFirstAnswerLimit.count()) + " s");
}

}  // namespace zelvar::platform
