#include "tests/wayland/harness/phoc_session.h"

#include <sys/stat.h>

namespace zelvar::wtest {

PhocSession::PhocSession() : NestedCompositor(xtest::ScreenSize{1280, 800}) {
  if (!skip_reason().empty()) return;
  // No Xwayland: it would take X display numbers other tests use.
  config_dir_ = std::make_unique<xtest::TempDir>();
  const std::string config = config_dir_->WriteFile("phoc.ini", "[core]\nxwayland=false\n");
  chmod(config_dir_->path().c_str(), 0755);
  chmod(config.c_str(), 0644);
  CompositorLaunch launch;
  launch.program = "phoc";
  // Its session command keeps nothing alive that the test needs; it is
  // ended with phoc.
  launch.args = {"-C", config, "-E", "sleep 3600"};
  launch.end_children = true;
  launch.env.Set("WLR_BACKENDS", "x11")
      .Set("WLR_RENDERER", "pixman")
      .Set("WLR_X11_OUTPUTS", "1")
      // The schemas' defaults (Alt+F4 among its bindings), no dconf.
      .Set("GSETTINGS_BACKEND", "memory");
  launch.output = {kOutputWidth, kOutputHeight};
  Start(launch);
}

}  // namespace zelvar::wtest
