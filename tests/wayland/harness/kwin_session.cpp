#include "tests/wayland/harness/kwin_session.h"

namespace zelvar::wtest {

KWinSession::KWinSession() {
  xvfb_ = std::make_unique<xtest::XvfbServer>(2 * kOutputWidth, kOutputHeight);
  CompositorLaunch launch;
  launch.program = "kwin_wayland";
  launch.args = {"--x11-display",  xvfb_->display_name(),
                 "--width",        std::to_string(kOutputWidth),
                 "--height",       std::to_string(kOutputHeight),
                 "--output-count", "2",
                 "--socket",       "zelvar-test",
                 "--no-lockscreen"};
  launch.env.Set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
  launch.socket = "zelvar-test";
  launch.display = xvfb_->display_name();
  launch.session_bus = true;
  launch.copy_program = true;
  kwin_ = std::make_unique<CompositorProcess>(launch);
}

KWinSession::~KWinSession() {
  kwin_.reset();
  xvfb_.reset();
}

}  // namespace zelvar::wtest
