// A full-screen saver asked to end by a signal (a session ending, a host
// stopping it, Ctrl+C in a terminal) closes as a close does: its grabs let
// go, the pointer back. Then it ends by that signal, so that its parent
// learns how it ended (128 + n in a shell).

#include <signal.h>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

class SaverSignalTest : public testing::TestWithParam<int> {
 protected:
  SaverSession session_;
};

TEST_P(SaverSignalTest, GivesBackKeyboardAndPointerThenEndsByTheSignal) {
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << saver->Stderr();
  Display* display = session_.client().display();
  const Window root = session_.client().root();
  ASSERT_NE(XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess)
      << "the saver holds the keyboard while it runs";
  EXPECT_FALSE(session_.client().PointerShown());

  saver->Signal(GetParam());
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(GetParam()));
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
  EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
}

// A shell sees the signal death as 128 + n.
TEST(SaverSignalShell, AShellSeesTheSignalsStatus) {
  SaverSession session;
  ChildProcess shell("/bin/sh",
                     {"-c", "\"$0\" /s & pid=$!; echo $pid; wait $pid; echo status=$?", ZELVAR_EXE},
                     session.Env());
  ASSERT_TRUE(session.WaitForRain()) << shell.Stderr();
  const pid_t saver = std::stoi(shell.Stdout());
  kill(saver, SIGTERM);
  EXPECT_EQ(shell.WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_NE(shell.Stdout().find("status=" + std::to_string(128 + SIGTERM)), std::string::npos)
      << shell.Stdout();
}

}  // namespace
}  // namespace zelvar::xtest
