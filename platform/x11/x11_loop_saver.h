#pragma once
// What X11Platform's loop drives in a saver, whether it has a window of its
// own or draws in a host's: the first activation, the timer, and the close
// that a termination signal asks for.

#include <chrono>
#include <optional>

namespace zelvar::platform {

class X11LoopSaver {
 public:
  using Clock = std::chrono::steady_clock;

  // True when the form is to be activated before anything else is delivered.
  virtual bool TakeActivation() = 0;
  virtual void Activate() = 0;
  // When the timer fires next; nothing while it is stopped.
  virtual std::optional<Clock::time_point> deadline() const = 0;
  // One tick: the timer keeps its period unless the form re-arms or stops it.
  virtual void FireTimer() = 0;
  // The process was asked to end (SIGTERM, SIGINT, SIGHUP): a close as the
  // system's close command gives.
  virtual void CloseRequest() = 0;

 protected:
  ~X11LoopSaver() = default;
};

}  // namespace zelvar::platform
