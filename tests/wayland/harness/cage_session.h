#pragma once
// A private cage for a test: the kiosk compositor, which gives every window
// the size of its output. It runs on the wlroots X11 backend nested in a
// private Xvfb (see NestedCompositor).

#include "tests/wayland/harness/nested_compositor.h"

namespace zelvar::wtest {

class CageSession : public NestedCompositor {
 public:
  // The output's size: wlroots' default for an X11 output.
  static constexpr int kOutputWidth = 1024;
  static constexpr int kOutputHeight = 768;

  // Starts cage and waits for its socket and its output. When it cannot
  // start here, skip_reason() says why and nothing else may be used.
  CageSession();
};

}  // namespace zelvar::wtest
