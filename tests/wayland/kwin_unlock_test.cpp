// The whole round through KWin's lock screen as a KDE Plasma user lives it:
// the rain from `zelvar --idle`, the lock ending it, the password typed
// into KDE's own greeter (kscreenlocker_greet, which KWin starts; PAM
// through pam_wrapper), and after that the desktop, with no saver, until a
// fresh idle period brings the rain again. KWin runs nested in a private
// Xvfb with its private session bus; keys and pointer go to that Xvfb.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/wayland/harness/kwin_session.h"
#include "tests/wayland/harness/nested_outputs.h"
#include "tests/wayland/harness/process_children.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/pam_wrapper_turn.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;
using xtest::WaitUntil;

constexpr int kWidth = 1024;
constexpr int kHeight = 600;
constexpr const char* kPassword = "rainonglass";

bool SaverRuns(const xtest::ChildProcess& idle) {
  return !ChildrenOf(idle.pid()).empty();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A second client of KWin's idle protocol (swayidle) that writes a line to
// a log as each of its idle periods passes and as input resumes: it tells
// a test when the session has been idle for a while, with no clock of its
// own.
class IdleClock {
 public:
  // One line `short` after `short_seconds` idle, `long` after
  // `long_seconds`, `resume` at input after either.
  IdleClock(const KWinSession& kwin, int short_seconds, int long_seconds) {
    EXPECT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    log_ = dir_.WriteFile("idle.log", "");
    EXPECT_EQ(chmod(log_.c_str(), 0666), 0);
    process_ = kwin.StartAsSessionUser(
        "swayidle",
        {"timeout", std::to_string(short_seconds), "echo short >> " + log_, "resume",
         "echo resume >> " + log_, "timeout", std::to_string(long_seconds), "echo long >> " + log_},
        kwin.SessionEnv());
  }

  std::string Log() const { return ReadFile(log_); }
  std::string Stderr() const { return process_->Stderr(); }
  // Whether the short period has passed after the log's first `from`
  // characters.
  bool ShortIdleSince(std::size_t from) const {
    return Log().find("short", from) != std::string::npos;
  }

 private:
  xtest::TempDir dir_;
  std::string log_;
  std::unique_ptr<xtest::ChildProcess> process_;
};

bool HaveSwayidle() {
  return !xtest::FindOnPath("swayidle", xtest::Environment()).empty();
}

// With a duration shorter than the lock's delay: the rain, the lock (as
// the user's shortcut locks) ends it; idle periods under the lock start
// none; the password gives the desktop, with no saver, and only the idle
// period after the last key of the password brings the rain again.
TEST(KWinUnlockTest, ThePasswordGivesTheDesktopAndOnlyAFreshIdlePeriodRainsAgain) {
  if (!HaveSwayidle()) GTEST_SKIP() << "swayidle is not installed";
  // KWin and the greeter it starts run under pam_wrapper: held until they end.
  const xtest::PamWrapperTurn pam_turn;
  KWinSession kwin(KWinOptions{.output_width = kWidth,
                               .output_height = kHeight,
                               .lock_screen = true,
                               .lock_minutes = 30,
                               .password = kPassword});
  if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
  kwin.outer().MoveTo(300, 300);
  // Long enough that the unlock (PAM, the greeter's end, the locker's
  // answer) is over well before it passes again after the last key.
  auto idle = kwin.StartAsSessionUser(ZELVAR_EXE, {"--idle", "8s"}, kwin.SessionEnv());
  ASSERT_TRUE(WaitUntil([&] { return SaverRuns(*idle); }, 3 * kPatience)) << idle->Stderr();
  ASSERT_TRUE(EveryNestedOutputRains(kwin.outer(), *idle, 1, kWidth, kHeight, 3 * kPatience))
      << idle->Stderr().substr(0, 4000);

  ASSERT_TRUE(kwin.Lock()) << kwin.Log().substr(0, 4000);
  ASSERT_TRUE(WaitUntil([&] { return !SaverRuns(*idle); })) << "the saver outlived the lock";

  // Under the lock, past --idle's 8 seconds of idleness (the long period).
  IdleClock clock(kwin, 3, 12);
  bool started_locked = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        started_locked = started_locked || SaverRuns(*idle);
        return started_locked || clock.Log().find("long") != std::string::npos;
      },
      2 * kPatience))
      << "no idle period passed under the lock: " << clock.Stderr();
  EXPECT_FALSE(started_locked) << "--idle started a saver under the lock";
  ASSERT_TRUE(kwin.LockActive());

  std::size_t before_password = 0;
  ASSERT_TRUE(kwin.UnlockWith(kPassword,
                              [&] {
                                before_password = clock.Log().size();
                                started_locked = started_locked || SaverRuns(*idle);
                              }))
      << "the greeter did not unlock\n"
      << kwin.Log().substr(0, 8000);
  EXPECT_FALSE(started_locked) << "--idle started a saver under the lock";
  EXPECT_FALSE(SaverRuns(*idle)) << "the rain, not the desktop, after the unlock";
  EXPECT_TRUE(kwin.running());

  // The desktop stays until a fresh idle period has passed: the short one
  // after the password's keys comes first, the rain after it. The greeter's
  // prompt came on pointer moves just before the keys, so no short period
  // ends between the mark and the keys.
  bool started_early = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        started_early = started_early || SaverRuns(*idle);
        return started_early || clock.ShortIdleSince(before_password);
      },
      2 * kPatience))
      << clock.Log() << clock.Stderr();
  EXPECT_FALSE(started_early) << "the rain came back before a fresh idle period; idle periods: "
                              << clock.Log().substr(before_password) << "\n"
                              << idle->Stderr();
  ASSERT_TRUE(WaitUntil([&] { return SaverRuns(*idle); }, 2 * kPatience)) << idle->Stderr();
  ASSERT_TRUE(EveryNestedOutputRains(kwin.outer(), *idle, 1, kWidth, kHeight, 3 * kPatience))
      << idle->Stderr().substr(0, 4000);
  kwin.outer().TapKey(XK_space);
  EXPECT_TRUE(WaitUntil([&] { return !SaverRuns(*idle); })) << "a key did not end the rain";
  EXPECT_TRUE(idle->Running()) << idle->Stderr();
}

// A default KDE session: `zelvar --idle` with no duration takes the
// locker's delay from kscreenlockerrc and rains before it; KWin's own idle
// lock ends the rain; the password gives the desktop, not the rain. The
// delay is one minute (the shortest KDE offers), so the rain comes after
// half of it.
TEST(KWinUnlockTest, IdleWithNoDurationRainsBeforeKdesOwnLockAndThePasswordGivesTheDesktop) {
  // KWin and the greeter it starts run under pam_wrapper: held until they end.
  const xtest::PamWrapperTurn pam_turn;
  KWinSession kwin(KWinOptions{.output_width = kWidth,
                               .output_height = kHeight,
                               .lock_screen = true,
                               .lock_minutes = 1,
                               .password = kPassword});
  if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
  kwin.outer().MoveTo(300, 300);
  xtest::Environment env = kwin.SessionEnv();
  env.Set("XDG_CURRENT_DESKTOP", "KDE");
  auto idle = kwin.StartAsSessionUser(ZELVAR_EXE, {"--idle"}, env);
  bool locked_first = false;
  // The half minute, and the program's own start, with room for a busy
  // machine.
  ASSERT_TRUE(WaitUntil(
      [&] {
        locked_first = kwin.LockActive();
        return locked_first || SaverRuns(*idle);
      },
      std::chrono::minutes(2)))
      << idle->Stderr();
  ASSERT_FALSE(locked_first) << "the lock came before the rain: " << idle->Stderr();
  ASSERT_TRUE(EveryNestedOutputRains(kwin.outer(), *idle, 1, kWidth, kHeight, 3 * kPatience))
      << idle->Stderr().substr(0, 4000);

  // The rest of the minute (the rain does not hold it off).
  ASSERT_TRUE(WaitUntil([&] { return !SaverRuns(*idle); }, std::chrono::minutes(2)))
      << "the saver outlived the lock; locker active: " << kwin.LockActive();
  ASSERT_TRUE(WaitUntil([&] { return kwin.LockActive(); })) << "the rain ended with no lock";

  bool started_locked = false;
  ASSERT_TRUE(kwin.UnlockWith(kPassword, [&] { started_locked = SaverRuns(*idle); }))
      << "the greeter did not unlock\n"
      << kwin.Log().substr(0, 8000);
  EXPECT_FALSE(started_locked) << "--idle started a saver under the lock";
  EXPECT_FALSE(SaverRuns(*idle)) << "the rain, not the desktop, after the unlock";
  EXPECT_TRUE(idle->Running()) << idle->Stderr();
}

}  // namespace
}  // namespace zelvar::wtest
