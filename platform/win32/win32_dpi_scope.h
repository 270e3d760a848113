#pragma once
// The program is DPI aware per monitor (its manifest says so) and works in
// physical pixels. A window laid out in fixed 96-dpi pixels is created and
// served while the thread is DPI unaware instead, so that Windows scales it
// like any older dialog.

#include <windows.h>

namespace zelvar::platform {

// Makes the calling thread DPI unaware for its lifetime and restores the
// previous awareness after. Does nothing on Windows versions without
// per-thread awareness (before Windows 10 1607).
class ThreadDpiUnaware {
 public:
  ThreadDpiUnaware();
  ~ThreadDpiUnaware();
  ThreadDpiUnaware(const ThreadDpiUnaware&) = delete;
  ThreadDpiUnaware& operator=(const ThreadDpiUnaware&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace zelvar::platform
