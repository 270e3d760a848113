// One full-screen saver at a time, per user: the guard held by a running
// saver turns the next one away, and is gone with the process however it ends.

#include <signal.h>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

class SingleInstanceTest : public testing::Test {
 protected:
  SaverSession session_;
};

class SecondSaverTest : public testing::TestWithParam<const char*> {
 protected:
  SaverSession session_;
};

TEST_P(SecondSaverTest, EndsAtOnceWithStatusZeroAndNoWindow) {
  auto first = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << first->Stderr();

  // Every window created from now on is reported to the test.
  Display* display = session_.client().display();
  XSelectInput(display, session_.client().root(), SubstructureNotifyMask);
  XSync(display, True);

  auto second = session_.Start({GetParam()});
  EXPECT_EQ(second->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(second->Stderr(), "");
  XSync(display, False);
  int created = 0;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    created += event.type == CreateNotify ? 1 : 0;
  }
  EXPECT_EQ(created, 0);

  EXPECT_TRUE(first->Running());
  EXPECT_EQ(session_.SaverWindows().size(), 1u);
  session_.client().TapKey(XK_q);
  EXPECT_EQ(first->WaitOrKill(kPatience).Describe(), "exit 0");
}

// The password switch runs the same saver, behind the same guard.
INSTANTIATE_TEST_SUITE_P(Switches, SecondSaverTest, testing::Values("/s", "/a"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           return std::string(param_info.param[1] == 's' ? "Run" : "Password");
                         });

TEST_F(SingleInstanceTest, ANewSaverRunsAfterTheFirstHasEnded) {
  auto first = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << first->Stderr();
  session_.client().TapKey(XK_q);
  ASSERT_EQ(first->WaitOrKill(kPatience).Describe(), "exit 0");

  auto next = session_.Start({"/s"});
  EXPECT_TRUE(session_.WaitForRain()) << next->Stderr();
  session_.client().TapKey(XK_q);
  EXPECT_EQ(next->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST_F(SingleInstanceTest, ANewSaverRunsAfterTheFirstWasKilled) {
  auto first = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << first->Stderr();
  first->Signal(SIGKILL);
  ASSERT_EQ(first->WaitOrKill(kPatience).Describe(), "signal 9");
  ASSERT_TRUE(WaitUntil([&] { return session_.SaverWindows().empty(); }));

  auto next = session_.Start({"/s"});
  EXPECT_TRUE(session_.WaitForRain()) << next->Stderr();
  session_.client().TapKey(XK_q);
  EXPECT_EQ(next->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST_F(SingleInstanceTest, OfSeveralStartedAtOnceExactlyOneRuns) {
  constexpr int kStarted = 4;
  std::vector<std::unique_ptr<ChildProcess>> savers;
  for (int i = 0; i < kStarted; ++i) savers.push_back(session_.Start({"/s"}));

  int turned_away = 0;
  ASSERT_TRUE(WaitUntil([&] {
    turned_away = 0;
    for (auto& saver : savers) turned_away += saver->Running() ? 0 : 1;
    return turned_away == kStarted - 1;
  }));
  ASSERT_TRUE(session_.WaitForRain());
  ASSERT_TRUE(session_.WaitForTwoTicks());
  int running = 0;
  for (auto& saver : savers) {
    if (saver->Running()) {
      ++running;
    } else {
      EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
    }
  }
  EXPECT_EQ(running, 1);
  EXPECT_EQ(session_.SaverWindows().size(), 1u);

  session_.client().TapKey(XK_q);
  for (auto& saver : savers) EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

}  // namespace
}  // namespace zelvar::xtest
