/*
 * Brings up mutter with a single dummy monitor on a NestedDisplay, bus first, since mutter's
 * environment is taken from the display afterwards. Failures are reported through skip_reason_.
 */
#include "tests/wayland/harness/mutter_window_session.h"

namespace zelvar::wtest {

MutterWindowSession::MutterWindowSession(int scale) {
  const xtest::Environment here;
  for (const char* program : {"mutter", "dbus-daemon"}) {
    if (xtest::FindOnPath(program, here).empty()) {
      skip_reason_ = std::string(program) + " is not installed";
      return;
    }
  }
  if (!nested_.error().empty() || !nested_.StartBus()) {
    skip_reason_ = nested_.error();
    return;
  }
  xtest::Environment env = nested_.CompositorEnv();
  // The mode is in physical pixels, here 1024x700, and scale is passed separately. At scale 2 the
  // wait below therefore still looks for 1024 x 700.
  env.Set("MUTTER_DEBUG_DUMMY_MODE_SPECS",
          std::to_string(kMonitorWidth) + "x" + std::to_string(kMonitorHeight))
      .Set("MUTTER_DEBUG_DUMMY_MONITOR_SCALES", std::to_string(scale));
  mutter_ = std::make_unique<xtest::ChildProcess>(
      "mutter",
      std::vector<std::string>{"--nested", "--wayland", "--no-x11",
                               "--wayland-display=zelvar-test"},
      env);
  socket_ = nested_.run_dir() + "/zelvar-test";
  if (!nested_.WaitUntilUp(*mutter_, socket_, kMonitorWidth, kMonitorHeight)) {
    // Standard error is copied into the reason first, as the reset discards the process.
    skip_reason_ = "mutter cannot start here: " + mutter_->Stderr().substr(0, 2000);
    mutter_.reset();
  }
}

MutterWindowSession::~MutterWindowSession() {
  StopChild(mutter_);
}

}  // namespace zelvar::wtest
