// The saver and KWin's own lock screen (kscreenlocker, as KDE Plasma locks):
// the lock ends a running saver, and a saver started while the session is
// locked ends at once, so the user comes back to the unlock prompt, never
// to the rain. KWin runs nested in a private Xvfb with its private session
// bus; the saver runs as the session's user, on that bus.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "tests/wayland/harness/kwin_session.h"
#include "tests/wayland/harness/nested_outputs.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;

constexpr int kWidth = 1024;
constexpr int kHeight = 600;

TEST(KWinLockTest, TheLockEndsTheSaverAndASaverStartedUnderItEndsAtOnce) {
  KWinSession kwin(
      KWinOptions{.output_width = kWidth, .output_height = kHeight, .lock_screen = true});
  if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
  xtest::XClient client(kwin.outer_display());
  client.MoveTo(300, 300);
  auto saver = kwin.StartAsSessionUser(ZELVAR_EXE, {"/s"}, kwin.SessionEnv());
  ASSERT_TRUE(EveryNestedOutputRains(client, *saver, 1, kWidth, kHeight, 3 * kPatience))
      << saver->Stderr().substr(0, 4000);
  ASSERT_TRUE(kwin.Lock()) << kwin.Log().substr(0, 4000);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0") << saver->Stderr();

  auto late = kwin.StartAsSessionUser(ZELVAR_EXE, {"/s"}, kwin.SessionEnv());
  EXPECT_EQ(late->WaitOrKill(kPatience).Describe(), "exit 0") << late->Stderr();
  EXPECT_TRUE(kwin.LockActive());
  EXPECT_TRUE(kwin.running());
}

// The saver processes `idle` (an --idle) has started and not yet reaped.
std::string ChildrenOf(const xtest::ChildProcess& idle) {
  std::ifstream in("/proc/" + std::to_string(idle.pid()) + "/task/" + std::to_string(idle.pid()) +
                   "/children");
  std::string children;
  std::getline(in, children);
  return children;
}

// --idle under the lock: its idle periods pass, as KWin's idle protocol
// reports them, and none starts a saver. swayidle, a second client of the
// same protocol, tells when several periods have passed.
TEST(KWinLockTest, IdleStartsNoSaverWhileLocked) {
  if (xtest::FindOnPath("swayidle", xtest::Environment()).empty()) {
    GTEST_SKIP() << "swayidle is not installed";
  }
  KWinSession kwin(
      KWinOptions{.output_width = kWidth, .output_height = kHeight, .lock_screen = true});
  if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
  ASSERT_TRUE(kwin.Lock()) << kwin.Log().substr(0, 4000);
  xtest::TempDir marks;
  const std::string mark = marks.path() + "/idle";
  ASSERT_EQ(chmod(marks.path().c_str(), 0777), 0);
  auto idle = kwin.StartAsSessionUser(ZELVAR_EXE, {"--idle", "1s"}, kwin.SessionEnv());
  auto clock =
      kwin.StartAsSessionUser("swayidle", {"timeout", "4", "touch " + mark}, kwin.SessionEnv());
  bool started = false;
  ASSERT_TRUE(xtest::WaitUntil([&] {
    started = started || !ChildrenOf(*idle).empty();
    return started || access(mark.c_str(), F_OK) == 0;
  })) << "no idle period passed under the lock: "
      << clock->Stderr();
  EXPECT_FALSE(started) << "--idle started a saver under the lock";
  EXPECT_TRUE(idle->Running()) << idle->Stderr();
  EXPECT_TRUE(kwin.LockActive());
}

// The lock as it comes in a session left alone: after the locker's idle
// minute (the rain does not hold the session's idle time off).
TEST(KWinLockTest, TheLockAfterTheIdleMinuteEndsTheSaver) {
  KWinSession kwin(KWinOptions{
      .output_width = kWidth, .output_height = kHeight, .lock_screen = true, .lock_minutes = 1});
  if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
  xtest::XClient client(kwin.outer_display());
  auto saver = kwin.StartAsSessionUser(ZELVAR_EXE, {"/s"}, kwin.SessionEnv());
  ASSERT_TRUE(EveryNestedOutputRains(client, *saver, 1, kWidth, kHeight, 3 * kPatience))
      << saver->Stderr().substr(0, 4000);
  // The minute, and the locker's own start, with room for a busy machine.
  const std::optional<xtest::ExitStatus> ended = saver->WaitFor(std::chrono::minutes(3));
  ASSERT_TRUE(ended) << "the saver outlived the lock; locker active: " << kwin.LockActive();
  EXPECT_EQ(ended->Describe(), "exit 0") << saver->Stderr();
  // The saver can end a moment before the locker calls itself active (seen
  // once the greeter draws under KWin).
  EXPECT_TRUE(xtest::WaitUntil([&] { return kwin.LockActive(); }));
}

}  // namespace
}  // namespace zelvar::wtest
