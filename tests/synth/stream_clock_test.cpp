// Mapping audio frames onto the clock when the callback wakes up unevenly.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/synth/stream_clock.h"

namespace vandu {
namespace {

constexpr double kRate = 48000;
constexpr int kFrames = 256;
constexpr double kBufferNs = kFrames * 1e9 / kRate;
constexpr std::int64_t kResyncNs = 50'000'000;

TEST(StreamClock, SmoothsWakeUpJitter) {
  StreamClock clock(kRate, kResyncNs);
  // Wake-ups alternate 1 ms late and on time; the blocks stay evenly spaced
  // and settle half a millisecond late, with no block moved by the jitter.
  double worst = 0;
  for (int k = 0; k < 2000; ++k) {
    const double nominal = k * kBufferNs;
    const auto wake = static_cast<std::int64_t>(nominal + (k % 2 ? 1'000'000 : 0));
    const double start = clock.BlockStartNs(wake, kFrames);
    if (k >= 1000) worst = std::max(worst, std::abs(start - nominal - 500'000));
  }
  EXPECT_LT(worst, 100'000);
}

TEST(StreamClock, FollowsADeviceClockThatRunsFast) {
  StreamClock clock(kRate, kResyncNs);
  double start = 0, wake = 0;
  for (int k = 0; k < 2000; ++k) {
    wake = k * kBufferNs * 0.97;  // the device asks 3 % sooner than its rate says
    start = clock.BlockStartNs(static_cast<std::int64_t>(wake), kFrames);
  }
  EXPECT_LT(std::abs(start - wake), kBufferNs);
}

TEST(StreamClock, StartsAgainAfterAStall) {
  StreamClock clock(kRate, kResyncNs);
  clock.BlockStartNs(0, kFrames);
  clock.BlockStartNs(static_cast<std::int64_t>(kBufferNs), kFrames);
  EXPECT_EQ(clock.BlockStartNs(1'000'000'000, kFrames), 1e9);
}

}  // namespace
}  // namespace vandu
