// A compositor that takes the connection and never answers (stopped, hung):
// the program waits a few seconds for it, then runs on X11 where the mode
// allows and an X server answers, else says so in one line and ends with
// status 1.

#include "tests/wayland/harness/silent_compositor.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wtest {
namespace {

using xtest::ChildProcess;
using xtest::kPatience;
using namespace std::chrono_literals;

struct SilentCase {
  const char* name;
  const char* mode;
  bool x_server;
  // Without an X server: the line, after "zelvar: " and before the reason.
  const char* missing;
};

class SilentCompositorTest : public testing::TestWithParam<SilentCase> {
 protected:
  xtest::Environment Env(const std::string& display) const {
    xtest::Environment env;
    env.Unset("ZELVAR_BACKEND")
        .Unset("XSCREENSAVER_WINDOW")
        .Set("WAYLAND_DISPLAY", silent_.socket_path())
        .Set("XDG_RUNTIME_DIR", run_dir_.path());
    if (display.empty()) {
      env.Unset("DISPLAY");
    } else {
      env.Set("DISPLAY", display);
    }
    return env;
  }

  SilentCompositor silent_;
  xtest::TempDir run_dir_;
};

TEST_P(SilentCompositorTest, GivesUpOnItAndTurnsToX11OrSaysSo) {
  const SilentCase& c = GetParam();
  if (!c.x_server) {
    ChildProcess program(ZELVAR_EXE, {c.mode}, Env(""));
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 1");
    EXPECT_EQ(program.Stderr(), std::string("zelvar: ") + c.missing + ": the Wayland compositor " +
                                    silent_.socket_path() +
                                    " did not answer within 5 s, and no X server (DISPLAY is "
                                    "not set)\n");
    EXPECT_GE(silent_.accepted(), 1);
    return;
  }
  xtest::XvfbServer xvfb;
  xtest::XClient client(xvfb.display_name());
  ChildProcess program(ZELVAR_EXE, {c.mode}, Env(xvfb.display_name()));
  const bool shown = xtest::WaitUntil([&] {
    if (!program.Running()) return true;
    if (std::string(c.mode) == "/s") return !client.OverrideRedirectWindows().empty();
    return client.FindWindowByName("Zelvar Screensaver").has_value();
  });
  EXPECT_TRUE(shown && program.Running())
      << "no X11 window in time; " << program.Stderr().substr(0, 2000);
  EXPECT_GE(silent_.accepted(), 1);
  EXPECT_EQ(program.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentCompositorTest,
    testing::Values(SilentCase{"SaverWithX", "/s", true, ""},
                    SilentCase{"AboutWithX", "/c", true, ""},
                    SilentCase{"SaverAlone", "/s", false, "cannot show the saver full screen"},
                    SilentCase{"AboutAlone", "/c", false, "cannot show the About window"}),
    [](const testing::TestParamInfo<SilentCase>& param_info) { return param_info.param.name; });

// --idle's Wayland idle source has the same limit: past it, the next source
// (the X server's idle time) serves; a signal while it waits ends --idle by
// that signal.
class SilentCompositorIdleTest : public testing::Test {
 protected:
  xtest::Environment Env() const {
    xtest::Environment env;
    env.Unset("ZELVAR_BACKEND")
        .Unset("XSCREENSAVER_WINDOW")
        .Unset("DBUS_SESSION_BUS_ADDRESS")
        .Set("WAYLAND_DISPLAY", silent_.socket_path())
        .Set("XDG_RUNTIME_DIR", run_dir_.path())
        .Set("DISPLAY", xvfb_.display_name());
    return env;
  }

  SilentCompositor silent_;
  xtest::TempDir run_dir_;
  xtest::XvfbServer xvfb_;
};

TEST_F(SilentCompositorIdleTest, IdleGivesUpOnItAndWatchesTheXServer) {
  xtest::XClient client(xvfb_.display_name());
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, Env());
  // The saver it starts meets the same silent compositor, then runs on X11.
  EXPECT_TRUE(xtest::WaitUntil(
                  [&] { return !idle.Running() || !client.OverrideRedirectWindows().empty(); }) &&
              idle.Running())
      << idle.Stderr();
  EXPECT_EQ(idle.Stderr(), "");
}

TEST_F(SilentCompositorIdleTest, ASignalWhileIdleWaitsForItEndsIdleByIt) {
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, Env());
  ASSERT_TRUE(xtest::WaitUntil([&] { return silent_.accepted() >= 1; }));
  idle.Signal(SIGTERM);
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(idle.Stderr(), "");
}

}  // namespace
}  // namespace zelvar::wtest
