// A window's message loop with Timer1 in it: events as they come, the tick
// on its absolute deadlines, and in between one wait for whichever comes
// first. Each layer (the desktop's, the page's, Windows') supplies the steps
// it is made of.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/common/precise_clock.h"
#include "platform/common/tick_schedule.h"

namespace vandu {

class LoopPlatform {
 public:
  virtual ~LoopPlatform() = default;
  // Handles every queued event; false when there was none.
  virtual bool PendingEventsHandle() = 0;
  // Brings the window up to date with the board after events or a tick.
  virtual void Refresh() = 0;
  // Waits until an event comes or the monotonic clock reaches `deadlineNs`;
  // a layer may handle what came at once (and bring the window up to date).
  virtual void WaitUntil(std::int64_t deadlineNs) = 0;
  // Told as a due tick starts, how long after its deadline (the page
  // reports its timers' lateness).
  virtual void TickStarting(std::int64_t /*lateNs*/) {}
};

class Timer1Loop {
 public:
  // `tick` raises Timer1_Timer; Timer1 started at `createdNs`, with the
  // window. `now` reads the monotonic clock.
  Timer1Loop(LoopPlatform& platform, std::int64_t createdNs, std::function<void()> tick,
             std::function<std::int64_t()> now = MonotonicNowNs)
      : platform_(platform),
        tick_(std::move(tick)),
        now_(std::move(now)),
        schedule_(createdNs, kTimer1PeriodNs) {}

  // Handles the queued events, or else runs the tick if it is due, or else
  // waits until an event comes or the tick falls due.
  void Step();
  [[noreturn]] void Run() {
    for (;;) Step();
  }

 private:
  LoopPlatform& platform_;
  std::function<void()> tick_;
  std::function<std::int64_t()> now_;
  TickSchedule schedule_;
};

}  // namespace vandu
