/*
 * Holds one waitable timer, high-resolution if Windows grants it, and sets it again for each
 * deadline.
 */
#include "platform/win32/deadline_timer.h"

#include <mmsystem.h>

#include "platform/common/precise_clock.h"
#include "platform/win32/start_failure.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vandu {

DeadlineTimer::DeadlineTimer() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  highResolution_ = timer_ != nullptr;
  if (!timer_) {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    timeBeginPeriod(1);
  }
  if (!timer_) StartFail("cannot create a timer");
}

DeadlineTimer::~DeadlineTimer() {
  // Matches the constructor's timeBeginPeriod, which is called only for the ordinary timer.
  if (!highResolution_) timeEndPeriod(1);
  CloseHandle(timer_);
}

void DeadlineTimer::Arm(std::int64_t deadlineNs) {
  LARGE_INTEGER due;
  // Windows reads a negative due time as relative, in 100 ns units: 2 ms ahead is -20,000.
  due.QuadPart = RelativeDueTime(MonotonicNowNs(), deadlineNs);
  SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
}

}  // namespace vandu
