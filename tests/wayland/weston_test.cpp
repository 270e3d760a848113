// The program on a compositor without the layer shell (Debian's weston,
// headless) and no X server: the About window shows there, a preview ends at
// once, and the full-screen saver says in one line what is missing.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/wayland/harness/weston_session.h"
#include "tests/x11/harness/wait.h"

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
  EXPECT_TRUE(WaitUntil([&] { return std::regex_search(about.Stderr(), shown); }))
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
  EXPECT_TRUE(WaitUntil([&] { return std::regex_search(preview.Stderr(), shown); }))
      << preview.Stderr().substr(0, 4000);
  EXPECT_NE(preview.Stderr().find(
                "zelvar: Application Error: EConvertError: 'ABC' is not a valid integer value\n"),
            std::string::npos);
  EXPECT_FALSE(preview.WaitFor(500ms)) << "the box went away by itself";
}

TEST_F(WestonTest, TheSaverWithoutLayerShellOrXServerSaysWhatIsMissing) {
  for (const char* mode : {"/s", "/a"}) {
    SCOPED_TRACE(mode);
    ChildProcess saver(ZELVAR_EXE, {mode}, weston_.ClientEnv());
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 1");
    EXPECT_EQ(saver.Stderr(),
              "zelvar: cannot show the saver full screen: no layer shell on this compositor "
              "(zwlr_layer_shell_v1), and no X server (DISPLAY is not set)\n");
  }
}

}  // namespace
}  // namespace zelvar::wtest
