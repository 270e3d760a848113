// The saver in a GNOME session with the desktop's own blank and lock:
// gnome-shell nested with gnome-session, its lock shield and its real unlock
// dialog (GnomeShellSession). Input goes to the outer Xvfb with XTest. The
// shell is slow to start on a small machine: every wait here is a generous
// guard, not a measure. Skipped where gnome-shell cannot start.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/wayland/harness/gnome_shell_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using std::chrono::milliseconds;
using xtest::WaitUntil;

// The shield of an idle session comes after idle-delay; gnome-session and
// the shell count it from their start.
constexpr milliseconds kShieldPatience{60'000};

TEST(GnomeShellSessionTest, LocksWhenIdleAndOnlyThePasswordUnlocks) {
  GnomeShellSession gnome({.idle_delay_seconds = 3});
  if (!gnome.skip_reason().empty()) GTEST_SKIP() << gnome.skip_reason();
  ASSERT_TRUE(WaitUntil([&] { return gnome.ShieldActive() == true; }, kShieldPatience))
      << gnome.Log();
  EXPECT_FALSE(gnome.Unlock("wrong")) << gnome.ServicesLog();
  EXPECT_TRUE(gnome.Unlock(gnome.options().password)) << gnome.ServicesLog();
}

}  // namespace
}  // namespace zelvar::wtest
