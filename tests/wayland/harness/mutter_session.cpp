#include "tests/wayland/harness/mutter_session.h"

#include <dirent.h>

#include <chrono>
#include <regex>

namespace zelvar::wtest {

MutterSession::MutterSession(const MutterOptions& options)
    : NestedCompositor(xtest::ScreenSize{
          options.monitor_width * static_cast<int>(options.scales.size()),
          options.outer_height > 0 ? options.outer_height : options.monitor_height}) {
  std::string scales;
  for (const int scale : options.scales) {
    scales += (scales.empty() ? "" : ",") + std::to_string(scale);
  }
  CompositorLaunch launch;
  launch.program = "mutter";
  launch.args = {"--nested", "--wayland", "--wayland-display=zelvar-test"};
  if (!options.xwayland) launch.args.emplace_back("--no-x11");
  launch.env.Set("MUTTER_DEBUG_NUM_DUMMY_MONITORS", std::to_string(options.scales.size()))
      .Set("MUTTER_DEBUG_DUMMY_MODE_SPECS",
           std::to_string(options.monitor_width) + "x" + std::to_string(options.monitor_height))
      .Set("MUTTER_DEBUG_DUMMY_MONITOR_SCALES", scales);
  launch.socket = "zelvar-test";
  // With Xwayland it is up once it names its X display (its idle monitor
  // may come on the bus later still: a test that needs it waits for it).
  launch.ready_line = options.xwayland ? "public X11 display :" : "Using Wayland display name";
  launch.output = {options.monitor_width * static_cast<int>(options.scales.size()),
                   options.monitor_height};
  launch.session_bus = true;
  // Its start, Xwayland included, takes long on a small machine.
  launch.patience = std::chrono::milliseconds(90'000);
  Start(launch);
}

xtest::Environment MutterSession::WithXwayland(xtest::Environment env) const {
  // Mutter names its Xwayland display in its log, and keeps the cookie in
  // its runtime folder.
  const std::regex public_display(R"(public X11 display (:\d+))");
  std::smatch found;
  const std::string log = Log();
  if (std::regex_search(log, found, public_display)) env.Set("DISPLAY", found[1].str());
  if (DIR* dir = opendir(run_dir().c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind(".mutter-Xwaylandauth.", 0) == 0) {
        env.Set("XAUTHORITY", run_dir() + "/" + name);
      }
    }
    closedir(dir);
  }
  return env;
}

}  // namespace zelvar::wtest
