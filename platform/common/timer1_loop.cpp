#include "platform/common/timer1_loop.h"

namespace vandu {

void Timer1Loop::Step() {
  // Events first: like a timer message, the tick waits for an empty queue.
  if (platform_.PendingEventsHandle()) {
    platform_.Refresh();
    return;
  }
  const std::int64_t now = now_();
  if (schedule_.Due(now)) {
    platform_.TickStarting(now - schedule_.DeadlineNs());
    schedule_.TickStarted(now);
    tick_();
    platform_.Refresh();
    return;
  }
  platform_.WaitUntil(schedule_.DeadlineNs());
}

}  // namespace vandu
