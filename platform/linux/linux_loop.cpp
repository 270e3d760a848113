/*
 * Runs the saver's message loop, and modal loops inside it, on one thread of control. Each pass
 * looks for a termination signal, a due activation, waiting events and a due timer, in that order,
 * and sleeps only when none of them had work. Run() and RunModal() share Loop(); its saver_run
 * flag decides whether the saver is driven and how escaped errors are treated. Handlers may change
 * saver_ or quit_, so both are looked at again after handlers have run.
 */
#include "platform/linux/linux_loop.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "platform/handler_errors.h"
#include "platform/linux/session_lock/session_lock_watch.h"
#include "platform/linux/signals.h"
#include "platform/linux/stop_request.h"
#include "platform/linux/wake_set.h"

namespace zelvar::platform {

void FormLoopSaver::Start() {
  activation_pending_ = true;
  SetTimer(true);
}

// Enabling a running timer restarts its full interval: with 50 ms, a call 30 ms in moves the tick
// to 80 ms after the first start.
void FormLoopSaver::SetTimer(bool enabled) {
  if (enabled) {
    deadline_ = Clock::now() + interval_;
  } else {
    deadline_.reset();
  }
}

bool FormLoopSaver::TakeActivation() {
  const bool pending = std::exchange(activation_pending_, false);
  if (pending) activated_ = true;
  return pending;
}

// The next deadline is set before the form's handler, so a SetTimer() call made there stands. It
// counts from now, so late ticks do not pile up: with 40 ms, a tick due at 100 and run at 115 is
// followed by one at 155.
void FormLoopSaver::FireTimer() {
  BeforeTick();
  deadline_ = Clock::now() + interval_;
  events_.Timer();
}

LinuxLoop::LinuxLoop(Platform& platform, LoopSource& source)
    : platform_(platform), source_(source), signals_(HoldTerminationSignals()) {}

// Defined here because the unique_ptr members need their complete types. Reverse member order
// destroys stop_requests_ before the wake set it was given.
LinuxLoop::~LinuxLoop() = default;

void LinuxLoop::SetSaver(LoopSaver* saver) {
  saver_ = saver;
}

// quit_ is not reset, so a Terminate() before Run() makes it return at once.
void LinuxLoop::Run() {
  Loop([this] { return quit_; }, true);
}

void LinuxLoop::RunModal(const std::function<bool()>& done) {
  Loop(done, false);
}

void LinuxLoop::Guarded(const std::function<void()>& call, bool report) {
  if (report) {
    RunReportingErrors(platform_, call);
  } else {
    RunWritingErrors(platform_, call);
  }
}

void LinuxLoop::TakeTerminationSignal() {
  if (!signals_->Take()) return;
  if (saver_ != nullptr) {
    LoopSaver* saver = saver_;
    Guarded([saver] { saver->CloseRequest(); }, true);
  }
  // Whatever the form made of it, the process was asked to end.
  quit_ = true;
}

// Needs a non-null saver_, which Loop() checks. The logged time includes any error reporting done
// by Guarded().
void LinuxLoop::FireTimer() {
  LoopSaver* saver = saver_;
  const LoopSaver::Clock::time_point start = LoopSaver::Clock::now();
  Guarded([saver] { saver->FireTimer(); }, true);
  if (tick_log_.enabled()) {
    const auto spent =
        std::chrono::duration_cast<std::chrono::microseconds>(LoopSaver::Clock::now() - start);
    tick_log_.Append(static_cast<long long>(spent.count()));
  }
}

void LinuxLoop::WatchSessionLock() {
  if (lock_watch_tried_) return;
  // Set before opening, so a failed attempt is not repeated.
  lock_watch_tried_ = true;
  lock_watch_ = SessionLockWatch::Open();
  if (!lock_watch_) return;
  int timeout_ms = -1;
  Wake().Set(lock_watch_->Prepare(timeout_ms).fd, POLLIN);
}

WakeSet& LinuxLoop::Wake() {
  if (!wake_) {
    wake_ = std::make_unique<WakeSet>();
    // Once the wake set exists, Loop() waits on it alone, so it must include the signals'
    // descriptor.
    wake_->Set(signals_->fd(), POLLIN);
  }
  return *wake_;
}

void LinuxLoop::AcceptStopRequests(int listen_fd) {
  if (listen_fd < 0 || stop_requests_) return;
  stop_requests_ = std::make_unique<StopRequests>(listen_fd, Wake());
}

void LinuxLoop::TakeStopRequest(bool saver_run) {
  if (stop_requests_->Process()) stop_pending_ = true;
  if (!saver_run || !stop_pending_) return;
  stop_pending_ = false;
  if (saver_ != nullptr) {
    LoopSaver* saver = saver_;
    Guarded([saver] { saver->CloseRequest(); }, true);
  }
  quit_ = true;
}

void LinuxLoop::TakeSessionLock(bool saver_run) {
  lock_watch_->Process();
  // Left pending through a modal box, for the saver's own loop.
  if (!saver_run || saver_ == nullptr || !saver_->FollowsSessionLock()) return;
  // Asked last, because taking the lock clears it; the returns above leave it for a later pass.
  if (!lock_watch_->TakeLockCame()) return;
  LoopSaver* saver = saver_;
  Guarded([saver] { saver->SessionLocked(); }, true);
}

void LinuxLoop::Loop(const std::function<bool()>& done, bool saver_run) {
  const LoopGuard guard = [this, saver_run](const std::function<void()>& call) {
    Guarded(call, saver_run);
  };
  while (!done()) {
    // A termination signal ends the run at once; a modal box ends too and
    // leaves it pending until the run's own loop takes it.
    if (saver_run) {
      TakeTerminationSignal();
      if (done()) break;
    } else if (TerminationSignals::Came()) {
      break;
    }
    // The saver is activated while it is shown, before the loop delivers
    // any timer or input event to it.
    if (saver_run && saver_ != nullptr && saver_->TakeActivation()) {
      LoopSaver* saver = saver_;
      guard([saver] { saver->Activate(); });
      if (saver_ != nullptr && saver_->FollowsSessionLock()) WatchSessionLock();
      continue;
    }
    if (source_.DispatchPending(guard)) continue;
    int timeout_ms = -1;
    if (saver_run && saver_ != nullptr && saver_->deadline()) {
      const auto now = LoopSaver::Clock::now();
      if (*saver_->deadline() <= now) {
        FireTimer();
        continue;
      }
      // Rounded up so that 0.4 ms left waits 1 ms instead of spinning on zero. The cap keeps the
      // value within int; 90 s left is slept as 60 s, then the rest.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*saver_->deadline() - now).count();
      timeout_ms = static_cast<int>(std::min<long long>(left, 60'000));
    }
    source_.BeforeWait(guard);
    // BeforeWait() can run handlers through the guard, and one of them may have finished the loop.
    if (done()) break;
    if (!wake_) {
      source_.Wait(timeout_ms, signals_->fd());
      continue;
    }
    if (lock_watch_) lock_watch_->Prepare(timeout_ms);
    source_.Wait(timeout_ms, wake_->fd());
    if (lock_watch_) TakeSessionLock(saver_run);
    if (stop_requests_) TakeStopRequest(saver_run);
  }
}

}  // namespace zelvar::platform
