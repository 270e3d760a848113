// `zelvar --idle` on GNOME's mutter, nested in a private Xvfb with a private
// session bus: the idle time comes from mutter's idle monitor on that bus,
// and input goes to the outer Xvfb with XTest, which mutter takes as the
// user's. The saver is seen as the child process --idle starts. Mutter is
// slow to start on a small machine: every wait is a generous guard, not a
// measure. Skipped where mutter is not installed.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/image.h"
#include "tests/wayland/harness/mutter_session.h"
#include "tests/wayland/harness/process_children.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using std::chrono::milliseconds;
using xtest::ChildProcess;
using xtest::kPatience;
using xtest::WaitUntil;

// The saver's start through mutter and its Xwayland takes long here.
constexpr milliseconds kMutterStart{90'000};

class MutterIdleTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!mutter_.skip_reason().empty()) GTEST_SKIP() << mutter_.skip_reason();
  }

  void TearDown() override { idle_.reset(); }

  // `zelvar --idle DURATION` in the GNOME session: mutter's Wayland display,
  // its Xwayland and its session bus, as GNOME sets them, and as the
  // session's user (the bus lets only its own user in).
  void StartIdle(const std::string& duration) {
    ASSERT_TRUE(WaitUntil([&] { return IdleMonitorOnTheBus(); }, kMutterStart))
        << "mutter's idle monitor never comes on the session bus";
    idle_ = mutter_.StartAsSessionUser(ZELVAR_EXE, {"--idle", duration},
                                       mutter_.WithXwayland(mutter_.SessionEnv()));
  }

  // Whether mutter has taken its idle monitor's name on the session bus:
  // on a busy machine that can come after it has named its Xwayland
  // display, and an --idle started before finds no monitor there.
  bool IdleMonitorOnTheBus() const {
    auto ask = mutter_.StartAsSessionUser(
        "dbus-send",
        {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.NameHasOwner", "string:org.gnome.Mutter.IdleMonitor"},
        mutter_.SessionEnv());
    ask->WaitOrKill(kPatience);
    return ask->Stdout().find("boolean true") != std::string::npos;
  }

  bool SaverRunning() const { return !ChildrenOf(idle_->pid()).empty(); }

  // A hand on the mouse, inside mutter's window on the outer screen.
  void Nudge() {
    nudge_ = !nudge_;
    mutter_.outer().MoveTo(nudge_ ? 300 : 340, 300);
  }

  static constexpr int kMonitorWidth = 1024;
  static constexpr int kMonitorHeight = 640;
  MutterSession mutter_{MutterOptions{.monitor_width = kMonitorWidth,
                                      .monitor_height = kMonitorHeight,
                                      .xwayland = true,
                                      .outer_height = 768}};
  std::unique_ptr<ChildProcess> idle_;
  bool nudge_ = false;
};

TEST_F(MutterIdleTest, StartsTheSaverWhenIdleAndAgainAfterInputEndedIt) {
  StartIdle("3s");
  ASSERT_FALSE(HasFatalFailure());
  for (int period = 0; period < 2; ++period) {
    ASSERT_TRUE(WaitUntil([&] { return SaverRunning(); }, kMutterStart))
        << "period " << period << ": " << idle_->Stderr();
    // Mutter gives the saver's window input once its map animation is over:
    // the monitor shows rain and black only. Mutter tells a surface that the
    // pointer is over it only once the pointer moves, so the hand moves too
    // (the saver ignores its first few moves).
    int looks = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
          if (++looks % 10 == 0) Nudge();
          const platform::Image monitor =
              mutter_.outer().GrabArea(0, 0, kMonitorWidth, kMonitorHeight);
          return xtest::AnyRain(monitor) && xtest::OnlyBlackAndGreen(monitor);
        },
        kMutterStart))
        << "period " << period << ": the saver's window is not shown whole";
    // A click: a key alone does not reach the saver through Xwayland here
    // before mutter has given its window the focus.
    Nudge();
    mutter_.outer().ClickButton(1);
    ASSERT_TRUE(WaitUntil([&] { return !SaverRunning(); })) << "period " << period;
  }
  idle_->Signal(SIGTERM);
  EXPECT_EQ(idle_->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(idle_->Stderr(), "");
}

TEST_F(MutterIdleTest, InputEverySecondKeepsTheSaverFromStarting) {
  StartIdle("3s");
  ASSERT_FALSE(HasFatalFailure());
  const auto end = std::chrono::steady_clock::now() + milliseconds(10'000);
  bool started = false;
  while (std::chrono::steady_clock::now() < end && !started) {
    Nudge();
    std::this_thread::sleep_for(milliseconds(1000));
    started = SaverRunning();
  }
  EXPECT_FALSE(started);
  EXPECT_TRUE(idle_->Running()) << idle_->Stderr();
  // Left alone, the session is idle again.
  EXPECT_TRUE(WaitUntil([&] { return SaverRunning(); }, kMutterStart)) << idle_->Stderr();
  idle_->Signal(SIGTERM);
  EXPECT_EQ(idle_->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_FALSE(SaverRunning());
}

}  // namespace
}  // namespace zelvar::wtest
