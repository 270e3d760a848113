// The saver under xsecurelock's saver host: saver_multiplex splits the lock
// window into one window per monitor and starts XSECURELOCK_SAVER in each with
// -root and the window's id in XSCREENSAVER_WINDOW. Here it is given a window
// of the test's own to stand in for the lock window.

#include <signal.h>
#include <unistd.h>

#include "tests/x11/harness/program_copy.h"
#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

constexpr const char* kMultiplex = "/usr/libexec/xsecurelock/saver_multiplex";

TEST(XsecurelockTest, RainsInTheLockWindowAndEndsWithTheHost) {
  if (access(kMultiplex, X_OK) != 0) {
    GTEST_SKIP() << kMultiplex << " is not installed (Debian package xsecurelock): skipped";
  }
  SaverSession session;
  Display* display = session.client().display();
  const Window lock = XCreateSimpleWindow(
      display, session.client().root(), 0, 0, static_cast<unsigned>(session.client().width()),
      static_cast<unsigned>(session.client().height()), 0, 0, 0xFFFFFF);
  XMapWindow(display, lock);
  XSync(display, False);

  // A copy of its own, so that no other test's saver is counted.
  TempDir bin;
  const std::string program = CopyProgram(ZELVAR_EXE, bin.path());

  Environment env = session.Env();
  env.Set("XSCREENSAVER_WINDOW", std::to_string(lock)).Set("XSECURELOCK_SAVER", program);
  ChildProcess host(kMultiplex, {}, env);
  // The lock window is white until the saver clears it.
  EXPECT_TRUE(WaitUntil([&] { return AnyRain(session.client().GrabScreen()); })) << host.Stderr();
  EXPECT_EQ(ProcessesOf(program).size(), 1u);

  host.Signal(SIGTERM);
  host.WaitOrKill(kPatience);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program).empty(); }))
      << "the saver outlived its host";
  for (const pid_t pid : ProcessesOf(program)) kill(pid, SIGKILL);
  XDestroyWindow(display, lock);
  XSync(display, False);
}

}  // namespace
}  // namespace zelvar::xtest
