#pragma once
// The time left until a deadline, as a poll(2) timeout.

#include <chrono>
#include <limits>

namespace zelvar::platform {

// The whole milliseconds from `now` until `deadline`, rounded up, so that a
// poll for that long does not wake just before the deadline and spin; 0 once
// it has come, and at most the largest int.
inline int MillisecondsLeft(std::chrono::steady_clock::time_point deadline,
                            std::chrono::steady_clock::time_point now) {
  if (deadline <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  constexpr auto kLongest = std::numeric_limits<int>::max();
  return left < kLongest ? static_cast<int>(left) : kLongest;
}

// The same from the time now.
inline int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  return MillisecondsLeft(deadline, std::chrono::steady_clock::now());
}

}  // namespace zelvar::platform
