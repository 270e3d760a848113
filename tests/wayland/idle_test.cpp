// `zelvar --idle` on a headless sway: the idle time comes from the
// compositor's idle protocol, so typing puts the saver off, and so does a
// visible window that holds an idle inhibitor (a video, a presentation).
// cage offers the same idle protocol.

#include <gtest/gtest.h>
// After GoogleTest: X.h defines macros that break its headers.
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/wayland/harness/cage_session.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using std::chrono::milliseconds;
using xtest::kPatience;
using xtest::WaitUntil;

class WaylandIdleTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
  }

  // No session bus, so that the compositor is the idle source.
  Environment Env() const {
    Environment env = sway_.ClientEnv();
    env.Unset("DBUS_SESSION_BUS_ADDRESS");
    return env;
  }

  std::unique_ptr<ChildProcess> StartIdle(const std::string& duration) {
    return std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"--idle", duration},
                                          Env());
  }

  // Whether any output shows rain now.
  bool RainShown() const {
    for (const std::string& output : sway_.Outputs()) {
      const auto shot = sway_.Screenshot(output);
      if (shot && CountRainPixels(*shot) > 0) return true;
    }
    return false;
  }

  // Calls `nudge` over and over for `span`; true when no rain showed meanwhile.
  template <typename Nudge>
  bool NoRainWhile(Nudge nudge, milliseconds span) const {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      nudge();
      if (RainShown()) return false;
    }
    return !RainShown();
  }

  SwaySession sway_;
};

TEST_F(WaylandIdleTest, StartsTheSaverWhenIdleAndAgainAfterTheNextIdlePeriod) {
  auto idle = StartIdle("2s");
  for (int period = 0; period < 2; ++period) {
    ASSERT_TRUE(sway_.WaitForRainEverywhere()) << "period " << period << ": " << idle->Stderr();
    ASSERT_TRUE(sway_.Type({"q"}));
    ASSERT_TRUE(WaitUntil([&] { return !RainShown(); })) << "period " << period;
  }
  idle->Signal(SIGTERM);
  EXPECT_EQ(idle->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(idle->Stderr(), "");
}

TEST_F(WaylandIdleTest, TypingKeepsTheSaverFromStarting) {
  auto idle = StartIdle("2s");
  // Each wtype run takes its own short pause before the key.
  EXPECT_TRUE(NoRainWhile([&] { EXPECT_TRUE(sway_.Type({"-k", "Shift_L"})); }, milliseconds(7000)));
  EXPECT_TRUE(sway_.WaitForRainEverywhere()) << idle->Stderr();
}

TEST_F(WaylandIdleTest, AVisibleIdleInhibitorKeepsTheSaverFromStarting) {
  auto inhibitor = sway_.Start(ZELVAR_IDLE_INHIBITOR, {});
  ASSERT_TRUE(WaitUntil([&] { return inhibitor->Stdout() == "ready\n"; })) << inhibitor->Stderr();
  auto idle = StartIdle("2s");
  EXPECT_TRUE(
      NoRainWhile([] { std::this_thread::sleep_for(milliseconds(500)); }, milliseconds(7000)));
  EXPECT_TRUE(idle->Running()) << idle->Stderr();
  // The video ends: the session can be idle again.
  inhibitor->Signal(SIGTERM);
  inhibitor->WaitOrKill(kPatience);
  EXPECT_TRUE(sway_.WaitForRainEverywhere()) << idle->Stderr();
}

TEST_F(WaylandIdleTest, SignalEndsTheSaverItStartedThenItself) {
  auto idle = StartIdle("1s");
  ASSERT_TRUE(sway_.WaitForRainEverywhere()) << idle->Stderr();
  idle->Signal(SIGTERM);
  EXPECT_EQ(idle->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_TRUE(WaitUntil([&] { return !RainShown(); }));
}

}  // namespace
}  // namespace zelvar::wtest

// cage offers org_kde_kwin_idle as sway 1.7 does: `--idle` starts the saver
// there once the seat has been idle, and a key ends that saver.
namespace zelvar::wtest {
namespace {

TEST(CageIdleTest, StartsTheSaverWhenIdleAndAKeyEndsIt) {
  CageSession cage;
  if (!cage.skip_reason().empty()) GTEST_SKIP() << cage.skip_reason();
  // The X server gives the keys to the window under the pointer: cage's
  // output.
  cage.outer().MoveTo(300, 300);
  Environment env = cage.ClientEnv();
  env.Unset("DBUS_SESSION_BUS_ADDRESS");
  ChildProcess idle(ZELVAR_EXE, {"--idle", "2s"}, env);
  const auto rain_shown = [&] {
    return CountRainPixels(cage.outer().GrabArea(0, 0, CageSession::kOutputWidth,
                                                 CageSession::kOutputHeight)) > 0;
  };
  ASSERT_TRUE(WaitUntil(rain_shown)) << idle.Stderr();
  cage.outer().TapKey(XK_q);
  EXPECT_TRUE(WaitUntil([&] { return !rain_shown(); }));
  idle.Signal(SIGTERM);
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(idle.Stderr(), "");
}

}  // namespace
}  // namespace zelvar::wtest
