#include "tests/wayland/harness/kwin_session.h"

#include <sys/stat.h>

#include <fstream>

namespace zelvar::wtest {
namespace {

// kscreenlocker's settings in the session's HOME (`dir`): the idle minutes
// before it locks, and no grace period in which input unlocks again.
void WriteLockerSettings(const std::string& dir, int minutes) {
  const std::string config = dir + "/.config";
  mkdir(config.c_str(), 0755);
  std::ofstream out(config + "/kscreenlockerrc");
  out << "[Daemon]\nAutolock=true\nTimeout=" << minutes << "\nLockGrace=0\nLockOnResume=true\n";
}

}  // namespace

KWinSession::KWinSession(const KWinOptions& options)
    : NestedCompositor(
          xtest::ScreenSize{options.outputs * options.output_width, options.output_height}) {
  if (!skip_reason().empty()) return;
  CompositorLaunch launch;
  launch.program = "kwin_wayland";
  launch.args = {"--x11-display",  outer_display(),
                 "--width",        std::to_string(options.output_width),
                 "--height",       std::to_string(options.output_height),
                 "--output-count", std::to_string(options.outputs),
                 "--socket",       "zelvar-test"};
  if (!options.lock_screen) {
    launch.args.push_back("--no-lockscreen");
  } else {
    // Without them the locker's own defaults hold (5 minutes).
    WriteLockerSettings(run_dir(), options.lock_minutes);
  }
  launch.env.Set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
  launch.socket = "zelvar-test";
  launch.output = {options.output_width, options.output_height};
  launch.session_bus = true;
  launch.copy_program = true;
  Start(launch);
}

}  // namespace zelvar::wtest

namespace zelvar::wtest {

bool KWinSession::Call(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> full = {"call",          "--session",
                                   "--dest",        "org.freedesktop.ScreenSaver",
                                   "--object-path", "/ScreenSaver"};
  full.insert(full.end(), args.begin(), args.end());
  auto call = StartAsSessionUser("gdbus", full, SessionEnv());
  const bool ok = call->WaitOrKill(xtest::kPatience).Describe() == "exit 0";
  if (out != nullptr) *out = call->Stdout();
  return ok;
}

bool KWinSession::LockActive() {
  std::string out;
  return Call({"--method", "org.freedesktop.ScreenSaver.GetActive"}, &out) &&
         out.find("true") != std::string::npos;
}

bool KWinSession::Lock() {
  // The locker's service comes a moment after KWin serves clients.
  if (!xtest::WaitUntil([&] { return Call({"--method", "org.freedesktop.ScreenSaver.Lock"}); })) {
    return false;
  }
  return xtest::WaitUntil([&] { return LockActive(); }, 2 * xtest::kPatience);
}

}  // namespace zelvar::wtest
