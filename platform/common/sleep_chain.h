// Deadlines for the game's waits (note lengths, the eaten pause) that do not
// drift: a wait that starts right where the previous one ended carries on
// from that deadline, so the moments spent sending a note between two waits
// never add up over a tune. A wait that starts later starts from now.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vandu {

class SleepChain {
 public:
  // A wait asked for less than this after the previous deadline continues it.
  static constexpr std::int64_t kChainNs = 1'000'000;

  // The deadline of a wait of `ms` milliseconds asked for at `nowNs`.
  std::int64_t DeadlineFor(std::int64_t nowNs, int ms) {
    const bool chained = lastNs_ >= 0 && nowNs >= lastNs_ && nowNs - lastNs_ < kChainNs;
    lastNs_ = (chained ? lastNs_ : nowNs) + std::int64_t{std::max(ms, 0)} * 1'000'000;
    return lastNs_;
  }

 private:
  std::int64_t lastNs_ = -1;
};

}  // namespace vandu
