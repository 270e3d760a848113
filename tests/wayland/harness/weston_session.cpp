/*
 * Chooses weston's arguments for a headless or a nested run and passes them to Start(); a nested
 * run asks for a 2048 x 640 screen, just wide enough for two outputs in a row.
 */
#include "tests/wayland/harness/weston_session.h"

#include <optional>

namespace zelvar::wtest {

WestonSession::WestonSession(bool nested)
    : NestedCompositor(nested ? std::optional(xtest::ScreenSize{2 * kOutputWidth, kOutputHeight})
                              : std::nullopt) {
  CompositorLaunch launch;
  launch.program = "weston";
  launch.args = {"--socket=zelvar-test", "--idle-time=0"};
  // Has to equal the name given to --socket above.
  launch.socket = "zelvar-test";
  if (nested) {
    launch.args.insert(
        launch.args.end(),
        {"--backend=x11-backend.so", "--use-pixman", "--output-count=2",
         "--width=" + std::to_string(kOutputWidth), "--height=" + std::to_string(kOutputHeight)});
  } else {
    launch.args.emplace_back("--backend=headless-backend.so");
  }
  Start(launch);
}

}  // namespace zelvar::wtest
