#pragma once
// GNOME's mutter for a test, nested in a private Xvfb (see
// NestedCompositor): dummy monitors side by side in one window of that X
// server, each at a scale of its own; a private session bus; Xwayland for
// X11 clients when asked for. XTest input to the outer Xvfb reaches mutter
// as a real keyboard and mouse, and the outer screen shows what mutter draws.

#include <string>
#include <vector>

#include "tests/wayland/harness/nested_compositor.h"

namespace zelvar::wtest {

struct MutterOptions {
  int monitor_width = 1280;  // each monitor, physical pixels
  int monitor_height = 720;
  std::vector<int> scales = {1};  // one monitor each, from the left
  bool xwayland = false;
  // The outer Xvfb's height; 0: the monitors'.
  int outer_height = 0;
};

class MutterSession : public NestedCompositor {
 public:
  explicit MutterSession(const MutterOptions& options = {});

  // `env` with DISPLAY and XAUTHORITY of mutter's Xwayland, as a GNOME
  // session has them.
  xtest::Environment WithXwayland(xtest::Environment env) const;
};

}  // namespace zelvar::wtest
