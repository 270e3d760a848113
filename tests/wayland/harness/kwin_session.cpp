/*
 * Turns KWinOptions into a command line and hands it to the base class, which starts KWin.
 */
#include "tests/wayland/harness/kwin_session.h"

namespace zelvar::wtest {

KWinSession::KWinSession(const KWinOptions& options)
    : NestedCompositor(
          xtest::ScreenSize{options.outputs * options.output_width, options.output_height}) {
  // Without an Xvfb, outer_display() below would dereference a null pointer.
  if (!skip_reason().empty()) return;
  CompositorLaunch launch;
  launch.program = "kwin_wayland";
  launch.args = {"--x11-display",  outer_display(),
                 "--width",        std::to_string(options.output_width),
                 "--height",       std::to_string(options.output_height),
                 "--output-count", std::to_string(options.outputs),
                 "--socket",       "zelvar-test",
                 "--no-lockscreen"};
  launch.env.Set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
  launch.socket = "zelvar-test";
  // This is the size of one output: two of 1280 x 720 make a 2560 x 720 Xvfb, yet each window
  // stays 1280 x 720.
  launch.output = {options.output_width, options.output_height};
  launch.session_bus = true;
  launch.copy_program = true;
  Start(launch);
}

}  // namespace zelvar::wtest
