#pragma once
// Waiting in tests for something another process does.

#include <chrono>
#include <thread>

namespace zelvar::xtest {

// How long a test waits for a process or the server before it gives up; a
// guard against hangs on a busy machine, not a measure of speed.
inline constexpr std::chrono::milliseconds kPatience{20'000};

// Calls `condition` until it returns true or `timeout` has passed; returns
// its last result.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace zelvar::xtest
