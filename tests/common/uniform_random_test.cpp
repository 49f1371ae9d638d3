// Rnd's source on every real-time platform: the 64-bit Mersenne Twister's
// top 53 bits as a fraction, so a seed gives the same game on every layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/common/uniform_random.h"

namespace vandu {
namespace {

TEST(UniformRandom, IsTheTwistersTopBitsAsAFraction) {
  UniformRandom random;
  random.Seed(5489);  // the engine's default seed, whose 10000th value is standard
  double value = 0;
  for (int i = 0; i < 10000; ++i) value = random.Next();
  const std::uint64_t tenThousandth = 9981545732273789042ULL;
  EXPECT_EQ(value, static_cast<double>(tenThousandth >> 11) * 0x1.0p-53);
}

TEST(UniformRandom, StaysInTheUnitIntervalAndFollowsItsSeed) {
  UniformRandom a, b;
  a.Seed(42);
  b.Seed(42);
  double low = 1, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const double r = a.Next();
    ASSERT_EQ(r, b.Next());
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  // Spread over the whole interval, not a corner of it.
  EXPECT_LT(low, 0.001);
  EXPECT_GT(high, 0.999);
  b.Seed(43);
  EXPECT_NE(a.Next(), b.Next());
}

}  // namespace
}  // namespace vandu
