// The preview in a Wayland session that also runs an X server (XWayland on
// a desktop; Xvfb here): hosts that embed previews are X11 programs, so the
// painter goes to the X server even where the saver would run on Wayland.

#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) break it
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "art/art.h"
#include "platform/image.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;

TEST(WaylandPreviewTest, PaintsIntoTheHostsXWindow) {
  SwaySession sway;
  if (!sway.skip_reason().empty()) GTEST_SKIP() << sway.skip_reason();
  xtest::XvfbServer server;
  xtest::XClient client(server.display_name());
  const platform::Image picture = platform::DecodeBmp(art::MiniBmpFile());
  const Window box = XCreateSimpleWindow(client.display(), client.root(), 40, 30,
                                         static_cast<unsigned>(picture.width),
                                         static_cast<unsigned>(picture.height), 0, 0, 0xFFFFFF);
  XMapWindow(client.display(), box);
  XSync(client.display(), False);

  Environment env = sway.ClientEnv();
  env.Set("DISPLAY", server.display_name());
  ChildProcess painter(ZELVAR_EXE, {"/p", std::to_string(box)}, env);
  EXPECT_TRUE(xtest::WaitUntil([&] {
    return client.GrabArea(40, 30, picture.width, picture.height).pixels == picture.pixels;
  })) << painter.Stderr();

  XDestroyWindow(client.display(), box);
  XSync(client.display(), False);
  EXPECT_EQ(painter.WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(painter.Stderr(), "");
}

// An X11 host (xscreensaver, xsecurelock) in a Wayland session names its
// window in XSCREENSAVER_WINDOW or with -window-id: the saver draws there,
// not on the outputs, and a SIGTERM ends it by that signal.
TEST(WaylandHostedTest, ASaverStartedByAnX11HostDrawsInTheHostsWindow) {
  SwaySession sway;
  if (!sway.skip_reason().empty()) GTEST_SKIP() << sway.skip_reason();
  xtest::XvfbServer server;
  xtest::XClient client(server.display_name());
  for (const bool by_option : {false, true}) {
    SCOPED_TRACE(by_option ? "-window-id=" : "XSCREENSAVER_WINDOW");
    const Window host =
        XCreateSimpleWindow(client.display(), client.root(), 0, 0, 400, 300, 0, 0, 0xFFFFFF);
    XMapWindow(client.display(), host);
    XSync(client.display(), False);

    Environment env = sway.ClientEnv();
    env.Set("DISPLAY", server.display_name());
    std::vector<std::string> args = {"/s"};
    if (by_option) {
      char option[64];
      std::snprintf(option, sizeof option, "-window-id=0x%lx", host);
      args = {option};
    } else {
      env.Set("XSCREENSAVER_WINDOW", std::to_string(host));
    }
    ChildProcess saver(ZELVAR_EXE, args, env);
    EXPECT_TRUE(xtest::WaitUntil([&] {
      return CountRainPixels(client.GrabArea(0, 0, 400, 300)) > 0;
    })) << saver.Stderr();
    const auto output = sway.Screenshot(sway.Outputs().front());
    ASSERT_TRUE(output);
    EXPECT_EQ(CountRainPixels(*output), 0);
    // Only in the host's window: a full-screen saver would rain all over the
    // X screen by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    platform::Image screen = client.GrabScreen();
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 400; ++x)
        screen.pixels[static_cast<std::size_t>(y) * screen.width + x] = 0;
    }
    EXPECT_EQ(CountRainPixels(screen), 0) << "rain outside the host's window";

    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
    XDestroyWindow(client.display(), host);
  }
}

}  // namespace
}  // namespace zelvar::wtest
