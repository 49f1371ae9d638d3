// The due time a waitable timer takes for a wait to a deadline.
#pragma once

#include <cstdint>

namespace vandu {

// For a wait from `nowNs` to `deadlineNs`: negative, which means relative,
// in 100 ns units rounded up so the timer never fires before the deadline,
// and at least one unit, so a deadline already past fires at once.
constexpr std::int64_t RelativeDueTime(std::int64_t nowNs, std::int64_t deadlineNs) {
  const std::int64_t units = deadlineNs > nowNs ? (deadlineNs - nowNs + 99) / 100 : 0;
  return -(units > 0 ? units : 1);
}

}  // namespace vandu
