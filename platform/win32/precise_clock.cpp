// The monotonic clock on the performance counter, and sleeps to absolute
// deadlines on a waitable timer: winpthreads' clock_nanosleep with an
// absolute deadline returns at once, so the POSIX version cannot serve here.
#include "platform/common/precise_clock.h"

#include <windows.h>

#include "platform/win32/deadline_timer.h"

namespace vandu {

namespace {

std::int64_t CounterFrequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

}  // namespace

std::int64_t MonotonicNowNs() {
  static const std::int64_t frequency = CounterFrequency();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  // Whole seconds and the rest apart: the product would overflow after days.
  const std::int64_t seconds = c.QuadPart / frequency;
  const std::int64_t rest = c.QuadPart % frequency;
  return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency;
}

void SleepUntilNs(std::int64_t deadlineNs) {
  thread_local DeadlineTimer timer;
  // The timer's clock and the counter may differ by a hair: wait again for the rest.
  while (MonotonicNowNs() < deadlineNs) {
    timer.Arm(deadlineNs);
    WaitForSingleObject(timer.Handle(), INFINITE);
  }
}

}  // namespace vandu
