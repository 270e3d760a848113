#pragma once
// GNOME's mutter for a test, nested in a private Xvfb: two dummy monitors
// of 1280x720 side by side in one window of that X server, the second at
// scale 2; a private session bus; Xwayland for X11 clients. XTest input to
// the outer Xvfb reaches mutter as a real keyboard and mouse, and the outer
// screen shows what mutter draws.

#include <memory>
#include <string>

#include "tests/wayland/harness/compositor_process.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wtest {

class MutterSession {
 public:
  static constexpr int kMonitorWidth = 1280;  // each monitor, physical pixels
  static constexpr int kMonitorHeight = 720;

  MutterSession();
  ~MutterSession();
  MutterSession(const MutterSession&) = delete;
  MutterSession& operator=(const MutterSession&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  // The outer X server, for input and pixels.
  const std::string& outer_display() const { return xvfb_->display_name(); }
  // A Wayland client's environment; with `with_xwayland`, also DISPLAY and
  // XAUTHORITY of mutter's Xwayland, as a GNOME session has them.
  xtest::Environment ClientEnv(bool with_xwayland = false) const;
  bool running() { return mutter_ && mutter_->running(); }

 private:
  std::unique_ptr<xtest::XvfbServer> xvfb_;
  std::unique_ptr<CompositorProcess> mutter_;
  std::string skip_reason_;
};

}  // namespace zelvar::wtest
