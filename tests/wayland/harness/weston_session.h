#pragma once
// A private weston for a test: a compositor without the layer shell, as
// GNOME's and many others are. Headless by default (the protocol alone);
// nested in a private Xvfb (see NestedCompositor) with two outputs for real
// input and pixels: XTest input to that X server reaches weston as a
// keyboard and a mouse, and its outputs are windows there. The program
// under test reaches the socket by path, with no DISPLAY.

#include "tests/wayland/harness/nested_compositor.h"

namespace zelvar::wtest {

class WestonSession : public NestedCompositor {
 public:
  // Each of the two nested outputs, physical pixels.
  static constexpr int kOutputWidth = 1024;
  static constexpr int kOutputHeight = 640;

  // Starts weston and waits for its socket; nested when `nested`. When it
  // cannot start here, skip_reason() says why and nothing else may be used.
  explicit WestonSession(bool nested = false);
};

}  // namespace zelvar::wtest
