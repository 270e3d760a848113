/*
 * Turns the bus's absolute deadline into a relative wait in milliseconds: one overload reads the
 * clock, the other does the arithmetic on the times it is given.
 */
#include "platform/linux/idle/sd_bus_calls.h"

#include <time.h>

#include <limits>

namespace zelvar::platform {

int WaitForBus(std::uint64_t until_us, std::uint64_t now_us, int timeout_ms) {
  if (until_us == std::numeric_limits<std::uint64_t>::max()) return timeout_ms;
  // Comparing first keeps the unsigned subtraction from wrapping; 10'500 µs ahead gives 11'499 /
  // 1'000 = 11 ms.
  const std::uint64_t wait_ms = until_us > now_us ? (until_us - now_us + 999) / 1'000 : 0;
  if (timeout_ms >= 0 && wait_ms >= static_cast<std::uint64_t>(timeout_ms)) return timeout_ms;
  constexpr auto kLongest = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  // Clamped, as a larger count would not fit the int.
  return static_cast<int>(wait_ms < kLongest ? wait_ms : kLongest);
}

int WaitForBus(std::uint64_t until_us, int timeout_ms) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t now_us = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
                               static_cast<std::uint64_t>(now.tv_nsec) / 1'000;
  return WaitForBus(until_us, now_us, timeout_ms);
}

}  // namespace zelvar::platform
