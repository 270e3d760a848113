#pragma once
// The process's single pseudo-random generator. Every draw of the program
// goes through Random(); tests install a scripted source to replay exact
// sequences.

#include <cstdint>

namespace zelvar::platform {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(std::uint64_t seed) = 0;
  // A uniform integer over 0 .. n - 1; n >= 1.
  virtual std::int32_t Next(std::int32_t n) = 0;
};

// Replaces the process's generator; nullptr restores the built-in one. The
// caller keeps ownership and must keep `source` alive while installed.
void InstallRandomSource(RandomSource* source);

// random(n): one draw from the process's generator.
std::int32_t Random(std::int32_t n);

// Seeds the process's generator from the clock.
void Randomize();

}  // namespace zelvar::platform
