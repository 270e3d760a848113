#pragma once
// A private weston for a test: a compositor without the layer shell, as
// GNOME's and many others are. Headless by default (the protocol alone);
// nested in an X server with two outputs for real input and pixels: XTest
// input to that X server reaches weston as a keyboard and a mouse, and its
// outputs are windows there. The program under test reaches the socket by
// path, with no DISPLAY.

#include <optional>
#include <string>

#include "tests/wayland/harness/compositor_process.h"

namespace zelvar::wtest {

class WestonSession {
 public:
  // Starts weston and waits for its socket; nested in the X server
  // `display` when given. When it cannot start here, skip_reason() says
  // why and nothing else may be used.
  explicit WestonSession(const std::optional<std::string>& display = std::nullopt);

  const std::string& skip_reason() const { return weston_.skip_reason(); }
  // The environment of a client of this compositor.
  xtest::Environment ClientEnv() const { return weston_.ClientEnv(); }
  bool running() { return weston_.running(); }

 private:
  CompositorProcess weston_;
};

}  // namespace zelvar::wtest
