// When Timer1 is due: a fixed rhythm of absolute deadlines on a monotonic
// clock, so a tick that starts a little late never shifts the ones after it.
// Ticks are not stored up: a tick held up by a tune, a key or an ending (one
// that starts more than an eighth of a period after its deadline) is the
// single overdue one, and the rhythm goes on from it, so the man never takes
// two steps in quick succession.
#pragma once

#include <cstdint>

namespace vandu {

// Timer1's interval.
inline constexpr std::int64_t kTimer1PeriodNs = 400'000'000;

class TickSchedule {
 public:
  // The first tick falls one period after `startNs`.
  TickSchedule(std::int64_t startNs, std::int64_t periodNs)
      : periodNs_(periodNs), deadlineNs_(startNs + periodNs) {}

  std::int64_t DeadlineNs() const { return deadlineNs_; }
  bool Due(std::int64_t nowNs) const { return nowNs >= deadlineNs_; }
  // Call as a due tick starts running at `nowNs`; moves on to the next deadline.
  void TickStarted(std::int64_t nowNs);

 private:
  std::int64_t periodNs_;
  std::int64_t deadlineNs_;
};

}  // namespace vandu
