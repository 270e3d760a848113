#include "platform/linux/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

namespace zelvar::platform {
namespace {

bool Readable(int fd) {
  pollfd wait{fd, POLLIN, 0};
  return poll(&wait, 1, 0) == 1;
}

TEST(TerminationSignals, EachSignalWakesThePollAndIsTakenOnce) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    TerminationSignals signals;
    EXPECT_FALSE(Readable(signals.fd()));
    EXPECT_FALSE(signals.Take());
    ASSERT_EQ(raise(number), 0);  // handled: the test process lives on
    EXPECT_TRUE(Readable(signals.fd()));
    raise(number);  // a second one before the loop looks adds nothing
    EXPECT_EQ(signals.Take(), number);
    EXPECT_FALSE(Readable(signals.fd()));
    EXPECT_FALSE(signals.Take());
  }
}

TEST(TerminationSignals, PutsBackTheDispositionsItFoundAndKeepsIgnoredSignalsIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGHUP, &ignore, &before);
  {
    TerminationSignals signals;
    raise(SIGHUP);  // as under nohup: nothing comes
    EXPECT_FALSE(signals.Take());
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, SIG_DFL);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGHUP, &before, nullptr);
}

// After the clean-up, the process ends by the signal it took, even where
// that signal is blocked by then.
TEST(TerminationSignalsDeathTest, TheTakenSignalEndsTheProcessByItsDefaultAction) {
  // A fresh process for each case: the taken signal is process-wide.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    EXPECT_EXIT(
        {
          {
            TerminationSignals signals;
            raise(number);
            signals.Take();
          }
          sigset_t mask;
          sigemptyset(&mask);
          sigaddset(&mask, number);
          sigprocmask(SIG_BLOCK, &mask, nullptr);
          EndByTakenSignal();
        },
        testing::KilledBySignal(number), "");
  }
}

// A clean-up that never ends (a call into a server that does not answer):
// the process still ends by the signal it took, soon after.
TEST(TerminationSignalsDeathTest, ACleanUpThatNeverEndsIsCutShortByTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TerminationSignals signals;
        raise(SIGTERM);
        signals.Take();
        // As a blocked read on a stopped server: only a signal ends this.
        while (true) pause();
      },
      testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace zelvar::platform
