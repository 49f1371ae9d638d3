/*
 * Keeps ticks on a fixed grid of periods, restarting from now after a whole missed one.
 */
#include "platform/sdl/tick_schedule.h"

namespace vandu {

void TickSchedule::TickStarted(std::int64_t nowNs) {
  const bool missedWholePeriod = nowNs - deadlineNs_ >= periodNs_;
  deadlineNs_ = (missedWholePeriod ? nowNs : deadlineNs_) + periodNs_;
}

}  // namespace vandu
