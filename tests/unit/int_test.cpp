// Int, the floor the random draws take: the same as std::floor for every
// value they can see and either side of each whole number.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frmvandu.h"

namespace vandu {
namespace {

TEST(Int, IsTheFloor) {
  const double below1 = std::nextafter(1.0, 0.0);
  const double cases[] = {0.0,  -0.0, below1,  1.0, 1.5,  2 * below1,   25.999999999999996, -0.25,
                          -1.0, -1.5, -below1, 1e9, -1e9, 2147483647.0, -2147483648.0};
  for (double x : cases) EXPECT_EQ(Int(x), static_cast<int>(std::floor(x))) << x;
}

TEST(Int, DrawsOfTheSnakesTakeEitherSide) {
  // 2 * Rnd for Rnd in [0, 1): 0 below one half, 1 from it on.
  EXPECT_EQ(Int(2 * std::nextafter(0.5, 0.0)), 0);
  EXPECT_EQ(Int(2 * 0.5), 1);
  EXPECT_EQ(Int(26 * std::nextafter(1.0, 0.0)), 25);
}

}  // namespace
}  // namespace vandu
