#include "tests/wayland/harness/weston_session.h"

namespace zelvar::wtest {
namespace {

CompositorLaunch WestonLaunch(const std::optional<std::string>& display) {
  CompositorLaunch launch;
  launch.program = "weston";
  launch.args = {"--socket=zelvar-test", "--idle-time=0"};
  launch.socket = "zelvar-test";
  launch.display = display;
  if (display) {
    // Two outputs, each a 1024x640 window of the X server, side by side.
    launch.args.insert(launch.args.end(), {"--backend=x11-backend.so", "--use-pixman",
                                           "--output-count=2", "--width=1024", "--height=640"});
  } else {
    launch.args.emplace_back("--backend=headless-backend.so");
  }
  return launch;
}

}  // namespace

WestonSession::WestonSession(const std::optional<std::string>& display)
    : weston_(WestonLaunch(display)) {}

}  // namespace zelvar::wtest
