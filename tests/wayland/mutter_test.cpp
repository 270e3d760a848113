// The saver on GNOME's mutter, which has no layer shell: one full-screen
// toplevel per monitor, nested in a private Xvfb with two dummy monitors
// (the second at scale 2). Input goes to the outer Xvfb with XTest and
// reaches the saver as a real keyboard and mouse; the outer screen shows
// both monitors side by side. Mutter is slow to start on a small machine:
// every wait here is a generous guard, not a measure.

#include <gtest/gtest.h>
// After GoogleTest: X.h defines macros that break its headers.
#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "platform/image.h"
#include "tests/wayland/harness/mutter_session.h"
#include "tests/wayland/harness/protocol_log.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"

namespace zelvar::wtest {
namespace {

using xtest::ChildProcess;
using xtest::kPatience;
using namespace std::chrono_literals;

constexpr int kWidth = 1280;  // each monitor, physical pixels
constexpr int kHeight = 720;

enum class Ender { Key, Click, Move, AltF4 };

struct MutterCase {
  const char* name;
  bool with_xwayland;  // DISPLAY names mutter's Xwayland too, as in a GNOME session
  Ender ender;
};

// Pixels of a 2x2 block aligned to the image's origin that differ.
int UnevenBlocks(const platform::Image& image) {
  int uneven = 0;
  for (int y = 0; y + 1 < image.height; y += 2) {
    for (int x = 0; x + 1 < image.width; x += 2) {
      const platform::Rgb p = image.At(x, y);
      uneven += p != image.At(x + 1, y) || p != image.At(x, y + 1) || p != image.At(x + 1, y + 1);
    }
  }
  return uneven;
}

// Where the first pixel that is neither black nor pure green is, for a
// failure's message.
std::string FirstStranger(const platform::Image& image) {
  int count = 0;
  std::ostringstream first;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const platform::Rgb p = image.At(x, y);
      if (p == 0 || (p & 0xff00ff) == 0) continue;
      if (count++ == 0) first << "; the first at (" << x << ", " << y << ") is " << std::hex << p;
    }
  }
  return std::to_string(count) + " other pixels" + first.str();
}

class MutterSaverTest : public testing::TestWithParam<MutterCase> {
 protected:
  void SetUp() override {
    if (!mutter_.skip_reason().empty()) GTEST_SKIP() << mutter_.skip_reason();
    client_ = std::make_unique<xtest::XClient>(mutter_.outer_display());
  }

  MutterSession mutter_{MutterOptions{
      .monitor_width = kWidth, .monitor_height = kHeight, .scales = {1, 2}, .xwayland = true}};
  std::unique_ptr<xtest::XClient> client_;
};

TEST_P(MutterSaverTest, CoversBothMonitorsAndEndsByInput) {
  const MutterCase& c = GetParam();
  // The pointer rests inside the first monitor before the saver comes.
  client_->MoveTo(200, 200);
  xtest::Environment env = mutter_.ClientEnv();
  if (c.with_xwayland) env = mutter_.WithXwayland(env);
  // The protocol log tells when the saver has the keyboard or the pointer.
  env.Set("WAYLAND_DEBUG", "client");
  ChildProcess saver(ZELVAR_EXE, {"/s"}, env);
  // Rain on both monitors and nothing of mutter's (background, panel,
  // pointer) once its map animation is over: rain and black only, and the
  // scale-2 monitor in whole 2x2 blocks (the animation zooms the window, so
  // a frame of it can be rain and black only and still be scaled). Mutter
  // tells a surface that the pointer is over it only once the pointer
  // moves; a nudge of a pixel along one axis is no move that ends the saver.
  platform::Image first, second;
  int looks = 0;
  const bool covered = xtest::WaitUntil(
      [&] {
        if (!saver.Running()) return true;
        if (++looks % 10 == 0) client_->MoveTo(200 + (looks / 10) % 2, 200);
        first = client_->GrabArea(0, 0, kWidth, kHeight);
        second = client_->GrabArea(kWidth, 0, kWidth, kHeight);
        return xtest::AnyRain(first) && xtest::AnyRain(second) && xtest::OnlyBlackAndGreen(first) &&
               xtest::OnlyBlackAndGreen(second) && UnevenBlocks(second) == 0;
      },
      3 * kPatience);
  ASSERT_TRUE(saver.Running()) << OwnLines(saver.Stderr()).substr(0, 4000);
  EXPECT_TRUE(covered) << "first monitor: " << FirstStranger(first)
                       << "; second monitor: " << FirstStranger(second);
  // Scale 2: buffers at physical size, every pixel of the sheets a 2x2 block.
  EXPECT_EQ(UnevenBlocks(second), 0);
  EXPECT_GT(UnevenBlocks(first), 0) << "the first monitor, at scale 1, is drawn at scale 2";

  // Keys go to the window with the keyboard (Alt+F4 to mutter for the
  // window that has it), clicks and moves to the one with the pointer.
  const bool keys = c.ender == Ender::Key || c.ender == Ender::AltF4;
  ASSERT_TRUE(xtest::WaitUntil([&] {
    const std::string log = saver.Stderr();
    return keys ? HasKeyboardFocus(log) : HasPointerFocus(log);
  })) << (keys ? "the saver never gets the keyboard" : "the saver never gets the pointer");
  switch (c.ender) {
    case Ender::Key:
      client_->TapKey(XK_a);
      break;
    case Ender::Click:
      client_->ClickButton(1);
      break;
    case Ender::Move:
      // A hand on the mouse: a stream of moves on both axes, as long as
      // the saver lets them come (it ignores the first few).
      for (int i = 1; i <= 60 && saver.Running(); ++i) {
        client_->MoveTo(200 + 12 * i, 150 + 8 * i);
        saver.WaitFor(100ms);
      }
      break;
    case Ender::AltF4:
      client_->TapKey(XK_F4, {XK_Alt_L});
      break;
  }
  EXPECT_EQ(saver.WaitOrKill(2 * kPatience).Describe(), "exit 0") << OwnLines(saver.Stderr());
  // Alt+F4 is mutter's: the saver hears a close request, not the keys.
  if (c.ender == Ender::AltF4) {
    EXPECT_TRUE(std::regex_search(ProtocolText(saver.Stderr()),
                                  std::regex(R"(xdg_toplevel@\d+\.close\(\))")));
  }
  EXPECT_EQ(OwnLines(saver.Stderr()), "");
  EXPECT_TRUE(mutter_.running());
}

INSTANTIATE_TEST_SUITE_P(Cases, MutterSaverTest,
                         testing::Values(MutterCase{"KeyWaylandOnly", false, Ender::Key},
                                         MutterCase{"KeyWithXwayland", true, Ender::Key},
                                         MutterCase{"Click", false, Ender::Click},
                                         MutterCase{"RealMove", false, Ender::Move},
                                         MutterCase{"AltF4", false, Ender::AltF4}),
                         [](const testing::TestParamInfo<MutterCase>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
}  // namespace zelvar::wtest
