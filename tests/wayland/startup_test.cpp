// Which backend the program takes in a Wayland session, and what the modes
// that need X11 do there without an X server.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/wayland/harness/sway_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;

class WaylandStartupTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
  }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args, Environment env) {
    return std::make_unique<ChildProcess>(ZELVAR_EXE, args, env);
  }

  SwaySession sway_;
};

// The override forces X11 even where the compositor offers the layer shell;
// with no X server that is the X11 start-up error.
TEST_F(WaylandStartupTest, TheOverrideForcesX11) {
  Environment env = sway_.ClientEnv();
  env.Set("ZELVAR_BACKEND", "x11");
  auto saver = Start({"/s"}, env);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(saver->Stderr().find("DISPLAY"), std::string::npos) << saver->Stderr();
}

TEST_F(WaylandStartupTest, AnUnknownOverrideIsAnErrorAtStartUp) {
  Environment env = sway_.ClientEnv();
  env.Set("ZELVAR_BACKEND", "gtk");
  auto saver = Start({"/s"}, env);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(saver->Stderr().find("ZELVAR_BACKEND"), std::string::npos) << saver->Stderr();
}

// No foreign windows without an X server: the handle names no window, and
// the painter ends at once.
TEST_F(WaylandStartupTest, APreviewWithoutAnXServerEndsAtOnce) {
  auto preview = Start({"/p", "12345"}, sway_.ClientEnv());
  EXPECT_EQ(preview->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(preview->Stderr(), "");
}

// Forced Wayland with no compositor to reach is an error, not a hang.
TEST(WaylandStartupNoCompositorTest, ForcedWaylandWithoutACompositorFails) {
  xtest::TempDir runtime;
  Environment env;
  env.Unset("DISPLAY")
      .Set("WAYLAND_DISPLAY", runtime.path() + "/no-such-socket")
      .Set("XDG_RUNTIME_DIR", runtime.path())
      .Set("ZELVAR_BACKEND", "wayland");
  ChildProcess saver(ZELVAR_EXE, {"/s"}, env);
  EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(saver.Stderr().find("Wayland compositor"), std::string::npos) << saver.Stderr();
}

}  // namespace
}  // namespace zelvar::wtest
