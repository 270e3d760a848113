#include "tests/wayland/harness/mutter_session.h"

#include <dirent.h>

#include <regex>

#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {

MutterSession::MutterSession() {
  xvfb_ = std::make_unique<xtest::XvfbServer>(2 * kMonitorWidth, kMonitorHeight);
  xtest::Environment env;
  env.Set("MUTTER_DEBUG_NUM_DUMMY_MONITORS", "2")
      .Set("MUTTER_DEBUG_DUMMY_MODE_SPECS",
           std::to_string(kMonitorWidth) + "x" + std::to_string(kMonitorHeight))
      .Set("MUTTER_DEBUG_DUMMY_MONITOR_SCALES", "1,2");
  CompositorLaunch launch;
  launch.program = "mutter";
  launch.args = {"--nested", "--wayland", "--wayland-display=zelvar-test"};
  launch.env = env;
  launch.socket = "zelvar-test";
  launch.ready_line = "Using Wayland display name";
  launch.display = xvfb_->display_name();
  launch.session_bus = true;
  mutter_ = std::make_unique<CompositorProcess>(launch);
  skip_reason_ = mutter_->skip_reason();
}

MutterSession::~MutterSession() {
  mutter_.reset();
  xvfb_.reset();
}

xtest::Environment MutterSession::ClientEnv(bool with_xwayland) const {
  xtest::Environment env = mutter_->ClientEnv();
  if (!with_xwayland) return env;
  // Mutter names its Xwayland display in its log, and keeps the cookie in
  // its runtime folder.
  const std::regex public_display(R"(public X11 display (:\d+))");
  std::smatch found;
  std::string log;
  xtest::WaitUntil([&] {
    log = mutter_->Log();
    return std::regex_search(log, found, public_display);
  });
  if (!found.empty()) env.Set("DISPLAY", found[1].str());
  if (DIR* dir = opendir(mutter_->run_dir().c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind(".mutter-Xwaylandauth.", 0) == 0) {
        env.Set("XAUTHORITY", mutter_->run_dir() + "/" + name);
      }
    }
    closedir(dir);
  }
  return env;
}

}  // namespace zelvar::wtest
