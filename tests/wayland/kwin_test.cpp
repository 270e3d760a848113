// The saver on KDE's KWin, which offers the layer shell: the layer-shell
// path, unchanged by the toplevel one; outputs going and coming, for the
// saver and the background (--root). KWin runs nested in a private Xvfb
// with two outputs; XTest input to the outer Xvfb reaches it as a real
// keyboard.

#include <gtest/gtest.h>
#include <signal.h>
// After GoogleTest: X.h defines macros that break its headers.
#include <X11/keysym.h>

#include <iterator>
#include <regex>
#include <string>

#include "platform/image.h"
#include "tests/wayland/harness/kwin_session.h"
#include "tests/wayland/harness/nested_outputs.h"
#include "tests/wayland/harness/protocol_log.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"

namespace zelvar::wtest {
namespace {

using xtest::ChildProcess;
using xtest::kPatience;

TEST(KWinTest, TheSaverIsOnTheLayerShellOnBothOutputsAndAKeyEndsIt) {
  constexpr int kWidth = 1280;  // each output, physical pixels
  constexpr int kHeight = 720;
  KWinSession kwin(KWinOptions{.output_width = kWidth, .output_height = kHeight, .outputs = 2});
  if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
  xtest::XClient client(kwin.outer_display());
  ASSERT_TRUE(LayNestedOutputsSideBySide(client, 2, kWidth));
  client.MoveTo(300, 300);
  xtest::Environment env = kwin.ClientEnv();
  env.Set("WAYLAND_DEBUG", "client");
  ChildProcess saver(ZELVAR_EXE, {"/s"}, env);
  ASSERT_TRUE(EveryNestedOutputRains(client, saver, 2, kWidth, kHeight, 3 * kPatience))
      << saver.Stderr().substr(0, 4000);
  const std::string log = ProtocolText(saver.Stderr());
  const std::regex layer_surface(R"(-> zwlr_layer_shell_v1@\d+\.get_layer_surface\()");
  EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), layer_surface),
                          std::sregex_iterator()),
            2);
  EXPECT_EQ(log.find("xdg_toplevel"), std::string::npos);
  client.TapKey(XK_a);
  EXPECT_EQ(saver.WaitOrKill(2 * kPatience).Describe(), "exit 0");
  EXPECT_TRUE(kwin.running());
}

// An output disabled (KWin closes the layer surface on it, then removes the
// output) and enabled again: neither the saver nor the background takes
// that for a close; both go on, and cover the output again once it is back.
TEST(KWinTest, AnOutputDisabledAndEnabledAgainIsCoveredAgain) {
  constexpr int kWidth = 640;  // each output, physical pixels
  constexpr int kHeight = 480;
  for (const char* mode : {"/s", "--root"}) {
    SCOPED_TRACE(mode);
    KWinSession kwin(KWinOptions{.output_width = kWidth, .output_height = kHeight, .outputs = 2});
    if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
    xtest::XClient client(kwin.outer_display());
    ASSERT_TRUE(LayNestedOutputsSideBySide(client, 2, kWidth));
    client.MoveTo(300, 300);
    xtest::Environment env = kwin.ClientEnv();
    env.Set("WAYLAND_DEBUG", "client");
    ChildProcess program(ZELVAR_EXE, {mode}, env);
    ASSERT_TRUE(EveryNestedOutputRains(client, program, 2, kWidth, kHeight, 3 * kPatience))
        << program.Stderr().substr(0, 4000);
    xtest::Environment doctor_env = kwin.SessionEnv();
    doctor_env.Set("QT_QPA_PLATFORM", "wayland");
    const auto doctor = [&](const char* change) {
      auto run = kwin.StartAsSessionUser("kscreen-doctor", {change}, doctor_env);
      return run->WaitOrKill(kPatience).Describe() == "exit 0";
    };
    // kscreen-doctor numbers the outputs from 1.
    ASSERT_TRUE(doctor("output.2.disable"));
    ASSERT_TRUE(xtest::WaitUntil([&] {
      return program.Stderr().find(".global_remove(") != std::string::npos;
    })) << "KWin kept the output";
    ASSERT_TRUE(doctor("output.2.enable"));
    EXPECT_TRUE(EveryNestedOutputRains(client, program, 2, kWidth, kHeight, 3 * kPatience))
        << "the output is not covered again";
    EXPECT_TRUE(program.Running());
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "signal 15");
  }
}

}  // namespace
}  // namespace zelvar::wtest
