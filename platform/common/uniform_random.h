// Rnd's numbers for the real-time platforms: uniform in [0, 1), never 1,
// from a 64-bit Mersenne Twister that Randomize seeds from the clock.
#pragma once

#include <cstdint>
#include <random>

namespace vandu {

class UniformRandom {
 public:
  // 53 random bits: every double the interval holds at that spacing.
  double Next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace vandu
