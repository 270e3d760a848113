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

namespace zelvar::platform {

class Platform;
class TerminationSignals;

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

 protected:
  ~LoopSaver() = default;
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

  // The live saver, or null. From the first saver on, SIGTERM, SIGINT and
  // SIGHUP close it.
  void SetSaver(LoopSaver* saver);
  LoopSaver* saver() const { return saver_; }

  // Platform::Run: activation, timer and signals, until Terminate(); a
  // handler's escaped error goes to Platform::ShowError.
  void Run();
  void Terminate() { quit_ = true; }
  // A modal loop (an error box's): until `done`, no timer, no activation; a
  // termination signal is left for Run(); escaped errors are written to
  // standard error.
  void RunModal(const std::function<bool()>& done);
  // Runs one handler call as Run() (report) or RunModal() does.
  void Guarded(const std::function<void()>& call, bool report);

 private:
  void Loop(const std::function<bool()>& done, bool saver_run);
  void TakeTerminationSignal();
  void FireTimer();

  Platform& platform_;
  LoopSource& source_;
  LoopSaver* saver_ = nullptr;
  std::unique_ptr<TerminationSignals> signals_;
  TickLog tick_log_;
  bool quit_ = false;
};

}  // namespace zelvar::platform
