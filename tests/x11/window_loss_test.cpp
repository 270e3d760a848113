// The program's windows taken away by another client (destroyed or unmapped
// from outside, as a misbehaving desktop tool or a session script may do): the
// program ends as if the window had been closed, and a saver lets the next
// one run.

#include <X11/keysym.h>

#include "tests/x11/saver_fixture.h"
// After GoogleTest (through the fixture), whose headers X.h's macros break.
#include <X11/Xutil.h>

namespace zelvar::xtest {
namespace {

struct Loss {
  const char* name;
  std::vector<std::string> args;
  const char* title;  // of the window taken away
  bool destroy;       // else unmapped
  const char* status;
};

void PrintTo(const Loss& loss, std::ostream* out) {
  *out << loss.name;
}

class WindowLossTest : public testing::TestWithParam<Loss> {
 protected:
  SaverSession session_;
};

TEST_P(WindowLossTest, EndsTheProgramAsACloseDoes) {
  const Loss& loss = GetParam();
  auto program = session_.Start(loss.args);
  XClient& client = session_.client();
  std::optional<Window> window;
  ASSERT_TRUE(WaitUntil([&] {
    window = client.FindWindowByName(loss.title);
    return window && client.IsWindowViewable(*window);
  })) << program->Stderr();

  if (loss.destroy) {
    XDestroyWindow(client.display(), *window);
  } else {
    XUnmapWindow(client.display(), *window);
  }
  XSync(client.display(), False);
  EXPECT_EQ(program->WaitOrKill(kPatience).Describe(), loss.status);
  if (std::string(loss.status) == "exit 0") {
    EXPECT_EQ(program->Stderr(), "");
  }

  if (loss.args == std::vector<std::string>{"/s"}) {
    // The guard went with the process: a new saver runs.
    auto next = session_.Start({"/s"});
    EXPECT_TRUE(session_.WaitForRain()) << next->Stderr();
    client.TapKey(XK_q);
    EXPECT_EQ(next->WaitOrKill(kPatience).Describe(), "exit 0");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowLossTest,
    testing::Values(Loss{"SaverDestroyed", {"/s"}, kSaverTitle, true, "exit 0"},
                    Loss{"SaverUnmapped", {"/s"}, kSaverTitle, false, "exit 0"},
                    Loss{"AboutDestroyed", {"/c"}, kSaverTitle, true, "exit 0"},
                    Loss{"AboutUnmapped", {"/c"}, kSaverTitle, false, "exit 0"},
                    // The error box ends as if dismissed; the error stands.
                    Loss{"ErrorBoxDestroyed", {"/p", "abc"}, "Application Error", true, "exit 1"},
                    Loss{"ErrorBoxUnmapped", {"/p", "abc"}, "Application Error", false, "exit 1"}),
    [](const testing::TestParamInfo<Loss>& param_info) { return param_info.param.name; });

// A window manager unmaps the windows it manages to iconify them or to show
// another desktop, and marks them with WM_STATE: that is no loss.
TEST(ManagedWindowTest, AnAboutWindowUnmappedByItsManagerStays) {
  SaverSession session;
  auto program = session.Start({"/c"});
  XClient& client = session.client();
  Display* d = client.display();
  std::optional<Window> window;
  ASSERT_TRUE(WaitUntil([&] {
    window = client.FindWindowByName(kSaverTitle);
    return window && client.IsWindowViewable(*window);
  })) << program->Stderr();

  const Atom wm_state = XInternAtom(d, "WM_STATE", False);
  const long iconic[2] = {IconicState, static_cast<long>(None)};
  XChangeProperty(d, *window, wm_state, wm_state, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(iconic), 2);
  XUnmapWindow(d, *window);
  XSync(d, False);
  EXPECT_FALSE(program->WaitFor(std::chrono::milliseconds(500))) << "ended when iconified";
  XMapWindow(d, *window);  // restored
  XSync(d, False);
  EXPECT_TRUE(WaitUntil([&] { return client.IsWindowViewable(*window); }));
  client.SendDeleteWindow(*window);
  EXPECT_EQ(program->WaitOrKill(kPatience).Describe(), "exit 0");
}

}  // namespace
}  // namespace zelvar::xtest
