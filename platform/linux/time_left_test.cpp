/*
 * Checks the rounding and both limits of MillisecondsLeft against a fixed `now` passed in, so no
 * result depends on when the test runs.
 */
#include "platform/linux/time_left.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace zelvar::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(MillisecondsLeft, RoundsUpToWholeMillisecondsAndStaysInAnInt) {
  // A `now` after the clock's epoch keeps max() - now, in the "never" row, within the duration's
  // range.
  const Clock::time_point now = Clock::time_point() + 1'000h;
  struct Case {
    const char* what;
    Clock::time_point deadline;
    int expected;
  };
  const Case cases[] = {
      {"passed", now - 1s, 0},
      {"now", now, 0},
      {"1 ns ahead waits a whole ms", now + 1ns, 1},
      {"1.5 ms ahead", now + 1500us, 2},
      {"exactly 2 ms ahead", now + 2ms, 2},
      {"never", Clock::time_point::max(), std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(MillisecondsLeft(c.deadline, now), c.expected) << c.what;
}

}  // namespace
}  // namespace zelvar::platform
