#pragma once
// A generator that replays a script of draws, so a test can state exactly
// which random numbers the core receives and in which order. Installs itself
// as the process's generator for its lifetime.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/random.h"

namespace zelvar::testing {

class ScriptedRandom final : public platform::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<std::int32_t> script = {});
  ~ScriptedRandom() override;
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  void Push(std::int32_t value) { script_.push_back(value); }
  void Seed(std::uint64_t) override { ++seeds; }
  // Pops the next scripted value (which must be < n); once the script is
  // empty, falls back to a fixed cycle so long runs need no script.
  std::int32_t Next(std::int32_t n) override;

  std::vector<std::int32_t> ranges;  // the n of every draw, in order
  int seeds = 0;
  bool exhausted() const { return script_.empty(); }

 private:
  std::deque<std::int32_t> script_;
  std::uint32_t fallback_ = 0;
};

}  // namespace zelvar::testing
