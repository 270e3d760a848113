// A full-screen saver asked to end by a signal (a session ending, a host
// stopping it, Ctrl+C in a terminal) ends as a close does: its grabs let go,
// the pointer back, status 0.

#include <signal.h>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

class SaverSignalTest : public testing::TestWithParam<int> {
 protected:
  SaverSession session_;
};

TEST_P(SaverSignalTest, EndsWithStatusZeroAndGivesBackKeyboardAndPointer) {
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << saver->Stderr();
  Display* display = session_.client().display();
  const Window root = session_.client().root();
  ASSERT_NE(XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess)
      << "the saver holds the keyboard while it runs";
  EXPECT_FALSE(session_.client().PointerShown());

  saver->Signal(GetParam());
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver->Stderr(), "");
  EXPECT_EQ(XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  EXPECT_EQ(XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                         None, CurrentTime),
            GrabSuccess);
  XUngrabKeyboard(display, CurrentTime);
  XUngrabPointer(display, CurrentTime);
  EXPECT_TRUE(session_.client().PointerShown());
  EXPECT_TRUE(session_.SaverWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, SaverSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& param_info) {
                           switch (param_info.param) {
                             case SIGTERM:
                               return std::string("Term");
                             case SIGINT:
                               return std::string("Int");
                             default:
                               return std::string("Hup");
                           }
                         });

// A saver started with a signal ignored (nohup) keeps ignoring it.
TEST(SaverSignalIgnored, AHangupIgnoredAtStartStaysIgnored) {
  SaverSession session;
  Environment env = session.Env();
  // The shell passes an ignored disposition on through exec.
  ChildProcess saver("/bin/sh", {"-c", "trap '' HUP; exec \"$0\" /s", ZELVAR_EXE}, env);
  ASSERT_TRUE(session.WaitForRain()) << saver.Stderr();
  saver.Signal(SIGHUP);
  EXPECT_FALSE(saver.WaitFor(std::chrono::milliseconds(500))) << "ended on an ignored hangup";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 0");
}

}  // namespace
}  // namespace zelvar::xtest
