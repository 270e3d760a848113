#pragma once
// KDE's KWin 5.27 for a test, nested in a private Xvfb (see
// NestedCompositor) with a private session bus: a compositor with the layer
// shell that draws the frames it is asked for (breeze draws them). Each
// output is a window of that X server (a test with more than one puts them
// side by side). The packaged binary carries a file capability that a
// container refuses, so a plain copy of it runs.

#include "tests/wayland/harness/nested_compositor.h"

namespace zelvar::wtest {

struct KWinOptions {
  int output_width = 1280;  // each output, physical pixels
  int output_height = 720;
  int outputs = 1;
  // With its lock screen (kscreenlocker), locking after `lock_minutes` of
  // idleness and at once on org.freedesktop.ScreenSaver.Lock.
  bool lock_screen = false;
  int lock_minutes = 1;
};

class KWinSession : public NestedCompositor {
 public:
  explicit KWinSession(const KWinOptions& options = {});

  // Locks the session as a user's shortcut does; true once the locker says
  // it is active.
  bool Lock();
  // Whether KWin's locker (org.freedesktop.ScreenSaver) says it is active.
  bool LockActive();

 private:
  bool Call(const std::vector<std::string>& args, std::string* out = nullptr);
};

}  // namespace zelvar::wtest
