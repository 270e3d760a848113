#pragma once
// Idle time on X11, from the MIT-SCREEN-SAVER extension: the time since the
// server last saw input or a client reset its screen-saver timer.

#include <X11/Xlib.h>

#include <chrono>
#include <memory>

#include "platform/linux/idle/idle_source.h"
#include "platform/linux/idle/loaded_library.h"

namespace zelvar::platform {

class ScreenSaverIdle : public IdleSource {
 public:
  // Connects to $DISPLAY; throws std::runtime_error with the reason (no
  // display, no extension) when it cannot watch it.
  explicit ScreenSaverIdle(std::chrono::milliseconds duration);
  ~ScreenSaverIdle() override;

  pollfd Prepare(int& timeout_ms) override;
  std::vector<IdleChange> Process(short revents) override;

 private:
  std::chrono::milliseconds::rep IdleMs();

  std::chrono::milliseconds duration_;
  std::unique_ptr<LoadedLibrary> library_;
  Display* display_ = nullptr;
  struct Calls;
  std::unique_ptr<Calls> calls_;
  bool idle_ = false;
  std::chrono::milliseconds::rep last_idle_ms_ = 0;
};

}  // namespace zelvar::platform
