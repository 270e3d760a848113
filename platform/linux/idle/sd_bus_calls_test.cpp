/*
 * Checks the arithmetic overload of WaitForBus with a table of deadlines around one fixed time, so
 * the results do not depend on the clock.
 */
#include "platform/linux/idle/sd_bus_calls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zelvar::platform {
namespace {

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
// Any value above 5 keeps the passed deadline, kNow - 5, from wrapping.
constexpr std::uint64_t kNow = 1'000'000'000;

TEST(WaitForBus, ShortensTheWaitToTheBusTimeRoundedUp) {
  struct Case {
    const char* what;
    std::uint64_t until_us;
    int timeout_ms;
    int expected_ms;
  };
  // The last case is 3'000'000'000 ms ahead, more than the 2'147'483'647 a 32-bit int holds, so it
  // expects the clamp.
  const Case cases[] = {
      {"no bus time, no end", kNone, -1, -1},
      {"no bus time, a wait", kNone, 30, 30},
      {"bus time passed", kNow - 5, -1, 0},
      {"bus time now", kNow, 30, 0},
      {"1 us ahead waits a whole ms", kNow + 1, -1, 1},
      {"exactly 2 ms ahead", kNow + 2'000, -1, 2},
      {"shorter than the wait", kNow + 10'500, 30, 11},
      {"longer than the wait", kNow + 40'000, 30, 30},
      {"longer than an int of ms", kNow + 3'000'000'000'000, -1, std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaitForBus(c.until_us, kNow, c.timeout_ms), c.expected_ms) << c.what;
  }
}

}  // namespace
}  // namespace zelvar::platform
