#include "platform/common/tick_schedule.h"

namespace vandu {

void TickSchedule::TickStarted(std::int64_t nowNs) {
  // Lateness up to this much is the event loop's own jitter and keeps the grid.
  const std::int64_t jitterNs = periodNs_ / 8;
  const bool heldUp = nowNs - deadlineNs_ > jitterNs;
  deadlineNs_ = (heldUp ? nowNs : deadlineNs_) + periodNs_;
}

}  // namespace vandu
