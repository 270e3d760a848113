// `zelvar --idle` in a GNOME session with the desktop's own blank and lock:
// gnome-shell nested with gnome-session, its lock shield and its real unlock
// dialog (GnomeShellSession), which starts in the Activities overview. The
// saver is seen as the child process --idle starts, the screen in the outer
// Xvfb, where XTest input goes. The shell is slow to start on a small
// machine: every wait here is a generous guard, not a measure. Skipped where
// gnome-shell cannot start.

#include <gtest/gtest.h>
#include <signal.h>
// After GoogleTest: X.h defines macros that break its headers.
#include <X11/keysym.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "platform/image.h"
#include "tests/wayland/harness/gnome_shell_session.h"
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
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The pointer rests in the bottom-right corner, where the shell draws it
// into its output; the pictures leave out that corner's rows.
constexpr int kPointerRows = 64;
// The shell and --idle count idle time from their start; the saver's start
// through the shell takes long here.
constexpr milliseconds kSessionPatience{90'000};

class GnomeSessionTest : public testing::Test {
 protected:
  // The session, with the pointer out of the way.
  void Open(const GnomeShellOptions& options) {
    gnome_ = std::make_unique<GnomeShellSession>(options);
    if (gnome_->skip_reason().empty()) gnome_->outer().MoveTo(kWidth - 1, kHeight - 1);
  }

  void TearDown() override {
    if (idle_ && idle_->Running()) {
      idle_->Signal(SIGTERM);
      idle_->WaitOrKill(kPatience);
    }
    idle_.reset();
  }

  // `zelvar --idle ARGS` as the autostart entry runs it: the session's
  // user, Wayland display, buses and desktop variables.
  void StartIdle(std::vector<std::string> args) {
    args.insert(args.begin(), "--idle");
    idle_ = gnome_->StartAsSessionUser(ZELVAR_EXE, args, gnome_->SessionEnv());
  }

  bool SaverRunning() const { return !ChildrenOf(idle_->pid()).empty(); }

  // Rain on the whole screen and nothing of the shell's.
  bool OnlyRainShown() {
    const platform::Image screen = gnome_->outer().GrabArea(0, 0, kWidth, kHeight - kPointerRows);
    return xtest::AnyRain(screen) && xtest::OnlyBlackAndGreen(screen);
  }

  // The desktop, once unlocked: the shield gone and no saver, the screen
  // the shell's (its background is not black).
  void ExpectTheDesktop() {
    EXPECT_EQ(gnome_->ShieldActive(), false);
    EXPECT_FALSE(SaverRunning());
    const platform::Image screen = gnome_->outer().GrabArea(0, 0, kWidth, kHeight - kPointerRows);
    EXPECT_FALSE(xtest::OnlyBlackAndGreen(screen));
  }

  std::unique_ptr<GnomeShellSession> gnome_;
  std::unique_ptr<ChildProcess> idle_;
};

TEST_F(GnomeSessionTest, TheShieldComesWhenIdleAndOnlyThePasswordUnlocks) {
  Open({.idle_delay_seconds = 3});
  if (!gnome_->skip_reason().empty()) GTEST_SKIP() << gnome_->skip_reason();
  ASSERT_TRUE(WaitUntil([&] { return gnome_->ShieldActive() == true; }, kSessionPatience))
      << gnome_->Log();
  EXPECT_FALSE(gnome_->Unlock("wrong")) << gnome_->ServicesLog();
  EXPECT_TRUE(gnome_->Unlock(gnome_->options().password)) << gnome_->ServicesLog();
}

// The shell starts in its overview, where a full-screen window would be a
// thumbnail that no key reaches: --idle has it leave the overview first.
TEST_F(GnomeSessionTest, TheSaverLeavesTheOverviewShowsFullScreenAndAKeyEndsIt) {
  Open({.idle_delay_seconds = 0});
  if (!gnome_->skip_reason().empty()) GTEST_SKIP() << gnome_->skip_reason();
  ASSERT_EQ(gnome_->OverviewActive(), true) << "the shell no longer starts in its overview";
  StartIdle({"3s"});
  ASSERT_TRUE(WaitUntil([&] { return SaverRunning() || !idle_->Running(); }, kSessionPatience))
      << idle_->Stderr();
  ASSERT_TRUE(idle_->Running()) << idle_->Stderr();
  EXPECT_EQ(gnome_->OverviewActive(), false);
  EXPECT_TRUE(WaitUntil([&] { return !SaverRunning() || OnlyRainShown(); }, 3 * kPatience));
  ASSERT_TRUE(SaverRunning()) << idle_->Stderr();
  gnome_->outer().TapKey(XK_a);
  EXPECT_TRUE(WaitUntil([&] { return !SaverRunning(); })) << "a key did not end the saver";
  EXPECT_EQ(idle_->Stderr(), "");
}

// The autostart entry's `--idle` in a session that blanks and locks after
// 10 s: the rain comes first (at half the delay, as the delay is short),
// the shield then ends it, and after unlocking the user is at the desktop.
TEST_F(GnomeSessionTest, RainBeforeTheLockThenTheLockEndsItAndUnlockingGivesTheDesktop) {
  Open({.idle_delay_seconds = 10});
  if (!gnome_->skip_reason().empty()) GTEST_SKIP() << gnome_->skip_reason();
  StartIdle({});
  ASSERT_TRUE(WaitUntil([&] { return SaverRunning() || !idle_->Running(); }, kSessionPatience))
      << idle_->Stderr();
  ASSERT_TRUE(idle_->Running()) << idle_->Stderr();
  EXPECT_TRUE(WaitUntil([&] { return !SaverRunning() || OnlyRainShown(); }, 3 * kPatience));
  EXPECT_EQ(gnome_->ShieldActive(), false) << "the rain came only with the shield";

  ASSERT_TRUE(WaitUntil([&] { return gnome_->ShieldActive() == true; }, kSessionPatience));
  const Clock::time_point locked = Clock::now();
  EXPECT_TRUE(WaitUntil([&] { return !SaverRunning(); })) << "the saver runs on under the shield";
  const auto gone_ms = std::chrono::duration_cast<milliseconds>(Clock::now() - locked).count();
  // A figure for the record (the shield's state is polled, so it is an upper bound).
  RecordProperty("saver_gone_after_shield_ms", std::to_string(gone_ms));
  std::cout << "saver gone " << gone_ms << " ms after the shield was seen\n";

  ASSERT_TRUE(gnome_->Unlock(gnome_->options().password)) << gnome_->ServicesLog();
  ExpectTheDesktop();
  EXPECT_TRUE(idle_->Running());
  EXPECT_EQ(idle_->Stderr(), "");
}

// A duration past the desktop's delay: one line says the rain would never
// show, and indeed no saver starts while the session is locked.
TEST_F(GnomeSessionTest, RainLongerThanTheLockDelayNeverStartsWhileLocked) {
  Open({.idle_delay_seconds = 3});
  if (!gnome_->skip_reason().empty()) GTEST_SKIP() << gnome_->skip_reason();
  StartIdle({"8s"});
  const Clock::time_point started = Clock::now();
  ASSERT_TRUE(WaitUntil([&] { return gnome_->ShieldActive() == true; }, kSessionPatience));
  // Past twice the duration since --idle started: long enough for a saver
  // that ignored the lock to have come.
  bool started_saver = false;
  while (Clock::now() < started + milliseconds(16'000) && !started_saver && idle_->Running()) {
    started_saver = SaverRunning();
    idle_->WaitFor(milliseconds(100));
  }
  EXPECT_FALSE(started_saver) << "a saver started under the shield";
  ASSERT_TRUE(idle_->Running()) << idle_->Stderr();
  EXPECT_NE(idle_->Stderr().find("GNOME blanks the screen after 3 seconds"), std::string::npos)
      << idle_->Stderr();
  EXPECT_NE(idle_->Stderr().find("would never show"), std::string::npos) << idle_->Stderr();

  ASSERT_TRUE(gnome_->Unlock(gnome_->options().password)) << gnome_->ServicesLog();
  ExpectTheDesktop();
}

}  // namespace
}  // namespace zelvar::wtest
