// A waitable timer that fires at a deadline on the monotonic clock, so every
// wait of the Windows layer (Timer1, notes, the eaten pause) ends on its
// deadline to well under a millisecond instead of the default timer's
// 15.6 ms steps.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/win32/due_time.h"

namespace vandu {

class DeadlineTimer {
 public:
  // A high-resolution timer where Windows has one (10, version 1803 and
  // later); elsewhere an ordinary timer with the system's timer period
  // lowered to 1 ms for as long as the timer lives.
  DeadlineTimer();
  ~DeadlineTimer();
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  // Arms the timer to be signalled at `deadlineNs` (at once when that is past).
  void Arm(std::int64_t deadlineNs);
  HANDLE Handle() const { return timer_; }
  bool HighResolution() const { return highResolution_; }

 private:
  HANDLE timer_ = nullptr;
  bool highResolution_ = false;
};

}  // namespace vandu
