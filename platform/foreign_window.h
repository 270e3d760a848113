#pragma once
// A window that belongs to another program (the screen-saver host's preview
// box), tested and painted from outside.

#include "platform/image.h"

namespace zelvar::platform {

class ForeignWindow {
 public:
  virtual ~ForeignWindow() = default;
  // IsWindowVisible: true while the window and all its ancestors are shown;
  // false for a hidden or destroyed window or a handle that names none.
  virtual bool IsVisible() = 0;
  // Whether the handle still names a window at all. Once false, it stays
  // false: a handle the system hands out again later is not this window.
  virtual bool Exists() = 0;
  // GetWindowRect's width and height, in pixels, asked of the system now.
  virtual int Width() = 0;
  virtual int Height() = 0;
  // StretchDraw: the whole picture into the client area's rectangle
  // (0, 0, width, height), opaque, by nearest pixel. Drawing into a window
  // that has just gone away is silently lost. The picture is the same at
  // every call on one window (it is loaded once): backends prepare their copy
  // of it at the first call, and again only when the size differs, so that a
  // pass costs one copy.
  virtual void StretchDraw(const Image& picture, int width, int height) = 0;
  // Stands in for handling messages without spinning: returns when something
  // may have changed for the window (shown, hidden, exposed, destroyed) or
  // after timeout_ms, whichever comes first. It may also return early for no
  // reason, so callers test the window again after it.
  virtual void WaitForChange(int timeout_ms) = 0;
};

// What a handle names where there are no foreign windows to reach (no X
// server): no window at all, so that a preview ends at once.
class NoForeignWindow final : public ForeignWindow {
 public:
  bool IsVisible() override { return false; }
  bool Exists() override { return false; }
  int Width() override { return 0; }
  int Height() override { return 0; }
  void StretchDraw(const Image&, int, int) override {}
  void WaitForChange(int) override {}
};

}  // namespace zelvar::platform
