/*
 * Serves draws from a queue, then from a repeatable arithmetic sequence, logging the requested
 * range either way.
 */
#include "tests/support/scripted_random.h"

#include <gtest/gtest.h>

namespace zelvar::testing {

ScriptedRandom::ScriptedRandom(std::vector<std::int32_t> script)
    : script_(script.begin(), script.end()) {
  platform::InstallRandomSource(this);
}

ScriptedRandom::~ScriptedRandom() {
  platform::InstallRandomSource(nullptr);
}

std::int32_t ScriptedRandom::Next(std::int32_t n) {
  ranges.push_back(n);
  if (script_.empty()) {
    fallback_ = fallback_ * 1103515245u + 12345u;
    // The low bits repeat quickly, so they are dropped: the first state, 12345, becomes 48, and n
    // = 10 yields 8.
    return static_cast<std::int32_t>((fallback_ >> 8) % static_cast<std::uint32_t>(n));
  }
  const std::int32_t value = script_.front();
  script_.pop_front();
  // Not fatal: an out-of-range value is still returned.
  EXPECT_LT(value, n) << "scripted draw out of range";
  return value;
}

}  // namespace zelvar::testing
