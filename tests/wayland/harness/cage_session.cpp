#include "tests/wayland/harness/cage_session.h"

namespace zelvar::wtest {

CageSession::CageSession() : NestedCompositor(xtest::ScreenSize{1280, 800}) {
  CompositorLaunch launch;
  launch.program = "cage";
  // The first client keeps cage running; the program under test comes as
  // another. cage leaves it behind when it ends.
  launch.args = {"--", "sleep", "3600"};
  launch.end_children = true;
  launch.env.Set("WLR_BACKENDS", "x11").Set("WLR_RENDERER", "pixman").Set("WLR_X11_OUTPUTS", "1");
  launch.output = {kOutputWidth, kOutputHeight};
  Start(launch);
}

}  // namespace zelvar::wtest
