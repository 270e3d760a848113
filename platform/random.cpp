/*
 * Sends draws and seeding alike to the installed source, or to a built-in 64-bit Mersenne Twister
 * when there is none.
 */
#include "platform/random.h"

#include <chrono>
#include <random>

namespace zelvar::platform {
namespace {

class MersenneSource final : public RandomSource {
 public:
  void Seed(std::uint64_t seed) override { engine_.seed(seed); }
  std::int32_t Next(std::int32_t n) override {
    // Returns 0 without advancing the engine; the distribution also requires its upper bound, n -
    // 1, not to fall below 0.
    if (n <= 1) return 0;
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
  }

 private:
  // The standard library's default seed: unseeded runs repeat the same draws.
  std::mt19937_64 engine_{5489u};
};

MersenneSource& BuiltIn() {
  static MersenneSource source;
  return source;
}

RandomSource* g_source = nullptr;

RandomSource& Current() {
  return g_source != nullptr ? *g_source : BuiltIn();
}

}  // namespace

void InstallRandomSource(RandomSource* source) {
  g_source = source;
}

std::int32_t Random(std::int32_t n) {
  return Current().Next(n);
}

void Randomize() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  Current().Seed(static_cast<std::uint64_t>(now));
}

}  // namespace zelvar::platform
