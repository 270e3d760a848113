// The saver on KDE's KWin, which offers the layer shell: the layer-shell
// path, unchanged by the toplevel one. KWin runs nested in a private Xvfb
// with two outputs; XTest input to the outer Xvfb reaches it as a real
// keyboard.

#include <gtest/gtest.h>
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

}  // namespace
}  // namespace zelvar::wtest
