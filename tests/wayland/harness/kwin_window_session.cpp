/*
 * Brings up KWin on a NestedDisplay, which supplies the outer X server, the bus and the
 * environments. The constructor checks the programs, starts the bus, copies the binary and then
 * waits for KWin; a failure along the way ends in skip_reason_.
 */
#include "tests/wayland/harness/kwin_window_session.h"

#include <filesystem>

namespace zelvar::wtest {

KwinWindowSession::KwinWindowSession() {
  const xtest::Environment here;
  const std::string installed = xtest::FindOnPath("kwin_wayland", here);
  if (installed.empty() || xtest::FindOnPath("dbus-daemon", here).empty()) {
    skip_reason_ = "kwin_wayland or dbus-daemon is not installed";
    return;
  }
  if (!nested_.error().empty() || !nested_.StartBus()) {
    skip_reason_ = nested_.error();
    return;
  }
  // A copy carries no file capability.
  const std::string program = copy_dir_.path() + "/kwin_wayland";
  // With an error_code, a failed copy becomes a skip reason and not an exception.
  std::error_code failed;
  std::filesystem::copy_file(installed, program, failed);
  if (failed) {
    skip_reason_ = "cannot copy kwin_wayland: " + failed.message();
    return;
  }
  xtest::Environment env = nested_.CompositorEnv();
  env.Set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
  kwin_ = std::make_unique<xtest::ChildProcess>(
      program,
      std::vector<std::string>{
          "--x11-display", nested_.display_name(), "--width", std::to_string(kOutputWidth),
          "--height", std::to_string(kOutputHeight), "--socket", "zelvar-test", "--no-lockscreen"},
      env);
  socket_ = nested_.run_dir() + "/zelvar-test";
  if (!nested_.WaitUntilUp(*kwin_, socket_, kOutputWidth, kOutputHeight)) {
    // The log has to be read before the reset destroys the process object.
    skip_reason_ = "KWin cannot start here: " + kwin_->Stderr().substr(0, 2000);
    kwin_.reset();
  }
}

KwinWindowSession::~KwinWindowSession() {
  // Runs before the members are destroyed, so KWin ends while its display and its copied binary
  // still exist.
  StopChild(kwin_);
}

}  // namespace zelvar::wtest
