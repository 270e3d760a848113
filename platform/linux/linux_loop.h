#pragma once
// The message loop of both Linux backends. It owns what every loop needs:
// the termination signals, the saver's first activation, its timer (with the
// tick log), and the guarded dispatch of handlers, whose escaped errors are
// reported as the platform reports them. Each backend supplies only its
// events and its wait (LoopSource).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/linux/tick_log.h"
#include "platform/window.h"

namespace zelvar::platform {

class Platform;
class SessionLockWatch;
class StopRequests;
class TerminationSignals;
class WakeSet;

// What the loop drives in a saver, whether it has a window of its own or
// draws in a host's.
class LoopSaver {
 public:
  using Clock = std::chrono::steady_clock;

  // True when the form is to be activated before anything else is delivered.
  virtual bool TakeActivation() = 0;
  virtual void Activate() = 0;
  // When the timer fires next; nothing while it is stopped.
  virtual std::optional<Clock::time_point> deadline() const = 0;
  // One tick. The timer keeps its period unless the form re-arms or stops it.
  virtual void FireTimer() = 0;
  // The process was asked to end (SIGTERM, SIGINT, SIGHUP): a close as the
  // system's close command gives.
  virtual void CloseRequest() = 0;
  // The session locked or blanked (FormEvents::SessionLocked).
  virtual void SessionLocked() {}
  // Whether the loop follows the session's lock for this saver: a
  // full-screen saver of its own, not one in a host's window (a host is a
  // locker itself, or runs inside one).
  virtual bool FollowsSessionLock() const { return false; }

 protected:
  ~LoopSaver() = default;
};

// The LoopSaver of both backends' saver windows: the activation, the timer
// and the close, delivered to the window's form. A window forwards
// SaverWindow::SetTimerEnabled to SetTimer and calls Start() once shown.
class FormLoopSaver : public LoopSaver {
 public:
  FormLoopSaver(FormEvents& events, int timer_interval_ms)
      : events_(events), interval_(std::chrono::milliseconds(timer_interval_ms)) {}

  // The window is shown: the form is due to be activated before anything
  // else is delivered, and the timer runs from here.
  void Start();
  // false stops the timer; true starts it afresh, one interval from now.
  void SetTimer(bool enabled);
  // Whether the form has been activated.
  bool activated() const { return activated_; }

  // --- LoopSaver ---
  // True the first time after Start() only.
  bool TakeActivation() override;
  void Activate() override { events_.Activate(); }
  std::optional<Clock::time_point> deadline() const override { return deadline_; }
  void FireTimer() override;
  void CloseRequest() override { events_.CloseRequest(); }
  void SessionLocked() override { events_.SessionLocked(); }
  bool FollowsSessionLock() const override { return true; }

 protected:
  ~FormLoopSaver() = default;
  // The backend's own work at each tick, before the form's.
  virtual void BeforeTick() {}

 private:
  FormEvents& events_;
  Clock::duration interval_;
  std::optional<Clock::time_point> deadline_;
  bool activation_pending_ = false;
  bool activated_ = false;
};

// Runs one handler call; what escapes it is reported.
using LoopGuard = std::function<void(const std::function<void()>&)>;

// A backend's side of the loop.
class LoopSource {
 public:
  // Delivers events that are already here, through `guard`; true when it
  // delivered anything (the loop then looks at everything again before it
  // waits).
  virtual bool DispatchPending(const LoopGuard& guard) = 0;
  // Work before the loop sleeps: requests flushed, frames handed over.
  virtual void BeforeWait(const LoopGuard& guard) = 0;
  // Sleeps until an event may have come, `timeout_ms` passed (-1: no
  // limit) or `other_fd` is readable (-1: none). Throws when the display
  // connection is lost.
  virtual void Wait(int timeout_ms, int other_fd) = 0;

 protected:
  ~LoopSource() = default;
};

class LinuxLoop {
 public:
  LinuxLoop(Platform& platform, LoopSource& source);
  ~LinuxLoop();
  LinuxLoop(const LinuxLoop&) = delete;
  LinuxLoop& operator=(const LinuxLoop&) = delete;

  // The live saver, or null. SIGTERM, SIGINT and SIGHUP close it, and end
  // Run() with or without one; the handlers are installed while the loop
  // lives. Once a saver that follows the session's lock has been activated,
  // the loop watches the lock (platform/linux/session_lock/) and tells the
  // saver when it comes.
  void SetSaver(LoopSaver* saver);
  LoopSaver* saver() const { return saver_; }

  // Platform::Run: activation, timer and signals, until Terminate(); a
  // handler's escaped error goes to Platform::ShowError.
  void Run();
  void Terminate() { quit_ = true; }
  // The saver's guard socket (-1: none): a stop request from this user
  // that comes on it closes the saver as a termination signal does.
  void AcceptStopRequests(int listen_fd);
  // A modal loop (an error box's): until `done` or a termination signal, no
  // timer, no activation; the signal is left for Run() to take (and for
  // EndByTakenSignal()); escaped errors are written to standard error.
  void RunModal(const std::function<bool()>& done);
  // Runs one handler call as Run() (report) or RunModal() does.
  void Guarded(const std::function<void()>& call, bool report);

 private:
  void Loop(const std::function<bool()>& done, bool saver_run);
  void TakeTerminationSignal();
  void FireTimer();
  void WatchSessionLock();
  void TakeSessionLock(bool saver_run);
  void TakeStopRequest(bool saver_run);
  WakeSet& Wake();

  Platform& platform_;
  LoopSource& source_;
  LoopSaver* saver_ = nullptr;
  std::shared_ptr<TerminationSignals> signals_;
  TickLog tick_log_;
  // Opened once, after the first activation, so that the first frame does
  // not wait for libsystemd; null when no bus can tell a lock.
  std::unique_ptr<SessionLockWatch> lock_watch_;
  bool lock_watch_tried_ = false;
  // What the backend's wait watches beside its connection once there is
  // more than the signals; null until then.
  std::unique_ptr<WakeSet> wake_;
  std::unique_ptr<StopRequests> stop_requests_;
  // A stop request came during a modal box: the saver's own loop takes it.
  bool stop_pending_ = false;
  bool quit_ = false;
};

}  // namespace zelvar::platform
