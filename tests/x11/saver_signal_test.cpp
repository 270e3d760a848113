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

// The program's other windows end by the signal too, with what they hold
// let go first: the error box (which waits for its reader), the About
// window and the preview in a host's window.
enum class Shown { ErrorBox, About, Preview };

class WindowSignalTest : public testing::TestWithParam<std::tuple<Shown, int>> {
 protected:
  SaverSession session_;
};

TEST_P(WindowSignalTest, EndsByTheSignal) {
  const auto [shown, signal] = GetParam();
  XClient& client = session_.client();
  std::unique_ptr<ChildProcess> program;
  switch (shown) {
    case Shown::ErrorBox:
      program = session_.Start({"/p", "zz"});
      ASSERT_TRUE(WaitUntil([&] {
        const std::optional<Window> box = client.FindWindowByName("Application Error");
        return box && client.IsWindowViewable(*box);
      })) << program->Stderr();
      break;
    case Shown::About:
      program = session_.Start({"/c"});
      ASSERT_TRUE(WaitUntil([&] {
        const std::optional<Window> about = client.FindWindowByName(kSaverTitle);
        return about && client.IsWindowViewable(*about);
      })) << program->Stderr();
      break;
    case Shown::Preview: {
      // A host's white preview box, painted over by the picture.
      Display* display = client.display();
      const Window box = XCreateSimpleWindow(display, client.root(), 10, 10, 150, 112, 0, 0,
                                             WhitePixel(display, DefaultScreen(display)));
      XMapWindow(display, box);
      XSync(display, False);
      program = session_.Start({"/p", std::to_string(box)});
      ASSERT_TRUE(WaitUntil([&] {
        return client.GrabArea(10, 10, 150, 112).pixels !=
               std::vector<platform::Rgb>(150 * 112, 0xFFFFFF);
      })) << program->Stderr();
      break;
    }
  }
  program->Signal(signal);
  EXPECT_EQ(program->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(signal));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSignalTest,
                         testing::Combine(testing::Values(Shown::ErrorBox, Shown::About,
                                                          Shown::Preview),
                                          testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const testing::TestParamInfo<std::tuple<Shown, int>>& param_info) {
                           const Shown shown = std::get<0>(param_info.param);
                           const int signal = std::get<1>(param_info.param);
                           return std::string(shown == Shown::ErrorBox ? "ErrorBox"
                                              : shown == Shown::About  ? "About"
                                                                       : "Preview") +
                                  (signal == SIGTERM  ? "Term"
                                   : signal == SIGINT ? "Int"
                                                      : "Hup");
                         });

}  // namespace
}  // namespace zelvar::xtest
