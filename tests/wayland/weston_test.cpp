// The program on a compositor without the layer shell (Debian's weston,
// headless) and no X server: the About window shows there, a preview ends at
// once, and the full-screen saver is a full-screen toplevel.

#include <gtest/gtest.h>
// After GoogleTest: X.h defines macros that break its headers.
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/wayland/harness/nested_outputs.h"
#include "tests/wayland/harness/protocol_log.h"
#include "tests/wayland/harness/weston_session.h"
#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"

namespace zelvar::wtest {
namespace {

using xtest::ChildProcess;
using xtest::kPatience;
using xtest::WaitUntil;
using namespace std::chrono_literals;

class WestonTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!weston_.skip_reason().empty()) GTEST_SKIP() << weston_.skip_reason();
  }

  WestonSession weston_;
};

// The About window is an ordinary xdg_toplevel: the compositor configures it
// and the program puts its pixels up, then stays until it is closed. The
// protocol log (WAYLAND_DEBUG) shows both.
TEST_F(WestonTest, TheAboutWindowShows) {
  xtest::Environment env = weston_.ClientEnv();
  env.Set("WAYLAND_DEBUG", "1");
  ChildProcess about(ZELVAR_EXE, {"/c"}, env);
  const std::regex shown(
      R"(xdg_toplevel@\d+\.set_title\("Zelvar Screensaver"\)[\s\S]*xdg_surface@\d+\.configure\([\s\S]*wl_surface@\d+\.attach\(wl_buffer@\d+[\s\S]*wl_surface@\d+\.commit\(\))");
  EXPECT_TRUE(WaitUntil([&] { return std::regex_search(ProtocolText(about.Stderr()), shown); }))
      << about.Stderr().substr(0, 4000);
  EXPECT_FALSE(about.WaitFor(500ms)) << "the About window went away by itself";
  EXPECT_TRUE(weston_.running());
}

// Preview hosts are X11 programs: with no X server the handle names no
// window, whatever the compositor.
TEST_F(WestonTest, APreviewWithoutAnXServerEndsAtOnceWithStatusZero) {
  ChildProcess preview(ZELVAR_EXE, {"/p", "123"}, weston_.ClientEnv());
  EXPECT_EQ(preview.WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(preview.Stderr(), "");
}

// The error box is an xdg_toplevel too: it shows here and waits.
TEST_F(WestonTest, TheErrorBoxShows) {
  xtest::Environment env = weston_.ClientEnv();
  env.Set("WAYLAND_DEBUG", "1");
  ChildProcess preview(ZELVAR_EXE, {"/p", "abc"}, env);
  const std::regex shown(
      R"(xdg_toplevel@\d+\.set_title\("Application Error"\)[\s\S]*xdg_surface@\d+\.configure\([\s\S]*wl_surface@\d+\.attach\(wl_buffer@\d+)");
  EXPECT_TRUE(WaitUntil([&] { return std::regex_search(ProtocolText(preview.Stderr()), shown); }))
      << preview.Stderr().substr(0, 4000);
  EXPECT_NE(preview.Stderr().find(
                "zelvar: Application Error: EConvertError: 'ABC' is not a valid integer value\n"),
            std::string::npos);
  EXPECT_FALSE(preview.WaitFor(500ms)) << "the box went away by itself";
}

// Without the layer shell the saver is a full-screen xdg_toplevel on each
// output, with the app id and no title, and it puts up its frames.
TEST_F(WestonTest, TheSaverIsAFullScreenToplevel) {
  for (const char* mode : {"/s", "/a"}) {
    SCOPED_TRACE(mode);
    xtest::Environment env = weston_.ClientEnv();
    env.Set("WAYLAND_DEBUG", "1");
    ChildProcess saver(ZELVAR_EXE, {mode}, env);
    const std::regex shown(
        R"(xdg_toplevel@\d+\.set_app_id\("zelvar"\)\n-> xdg_toplevel@\d+\.set_fullscreen\(wl_output@\d+\)[\s\S]*xdg_surface@\d+\.ack_configure\([\s\S]*wl_surface@\d+\.attach\(wl_buffer@\d+[\s\S]*wl_surface@\d+\.commit\(\))");
    EXPECT_TRUE(WaitUntil([&] { return std::regex_search(ProtocolText(saver.Stderr()), shown); }))
        << saver.Stderr().substr(0, 4000);
    EXPECT_EQ(ProtocolText(saver.Stderr()).find(".set_title("), std::string::npos);
    EXPECT_FALSE(saver.WaitFor(500ms)) << "the saver went away by itself";
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "signal 15");
  }
}

// Nested in an X server with two outputs (each a 1024x640 window there,
// put side by side here), with the pointer on the first: the saver, once it
// covers both.
class WestonNestedTest : public testing::Test {
 protected:
  static constexpr int kWidth = WestonSession::kOutputWidth;
  static constexpr int kHeight = WestonSession::kOutputHeight;

  void SetUp() override {
    if (!weston_.skip_reason().empty()) GTEST_SKIP() << weston_.skip_reason();
    client_ = std::make_unique<xtest::XClient>(weston_.outer_display());
    ASSERT_TRUE(LayNestedOutputsSideBySide(*client_, 2, kWidth));
    client_->MoveTo(300, 300);
    saver_ = std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"/s"},
                                            weston_.ClientEnv());
    ASSERT_TRUE(EveryNestedOutputRains(*client_, *saver_, 2, kWidth, kHeight, 2 * kPatience))
        << saver_->Stderr().substr(0, 4000);
  }

  WestonSession weston_{/*nested=*/true};
  std::unique_ptr<xtest::XClient> client_;
  std::unique_ptr<ChildProcess> saver_;
};

// The saver covers both outputs, above weston's panel, and a key typed on
// the outer X server ends it.
TEST_F(WestonNestedTest, TheSaverCoversBothOutputsAboveThePanelAndAKeyEndsIt) {
  client_->TapKey(XK_a);
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0") << saver_->Stderr();
  EXPECT_EQ(saver_->Stderr(), "");
}

// Another program's window taking the keyboard (weston gives it to a window
// as it opens): the saver, which had the keyboard on one of its two
// outputs, ends as it ends on Windows when another program comes to the
// foreground. Its own second output is no other program.
TEST_F(WestonNestedTest, AnotherProgramsWindowTakingTheKeyboardEndsIt) {
  ASSERT_TRUE(saver_->Running()) << saver_->Stderr();
  // weston's own demonstration client: one plain window.
  ChildProcess window("/usr/bin/weston-simple-shm", {}, weston_.ClientEnv());
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0") << saver_->Stderr();
  EXPECT_EQ(saver_->Stderr(), "");
  window.Signal(SIGTERM);
  window.WaitOrKill(kPatience);
}

}  // namespace
}  // namespace zelvar::wtest
