// The Windows clock and its sleeps: a sleep to a deadline never ends before
// it (the POSIX version's clock_nanosleep returns at once under
// winpthreads), and the clock never goes back.
#include <gtest/gtest.h>

#include "platform/common/precise_clock.h"
#include "platform/win32/deadline_timer.h"

namespace vandu {
namespace {

TEST(WindowsClock, NeverGoesBack) {
  std::int64_t last = MonotonicNowNs();
  for (int k = 0; k < 100000; ++k) {
    const std::int64_t now = MonotonicNowNs();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(WindowsClock, SleepsEndOnOrAfterTheirDeadline) {
  for (std::int64_t ms : {0, 1, 2, 5, 16, 40}) {
    const std::int64_t deadline = MonotonicNowNs() + ms * 1'000'000;
    SleepUntilNs(deadline);
    EXPECT_GE(MonotonicNowNs(), deadline) << ms << " ms";
  }
  const std::int64_t past = MonotonicNowNs() - 1'000'000;
  SleepUntilNs(past);  // returns at once
  EXPECT_GE(MonotonicNowNs(), past);
}

TEST(WindowsClock, ArmedTimerIsSignalledByItsDeadline) {
  DeadlineTimer timer;
  const std::int64_t deadline = MonotonicNowNs() + 30'000'000;
  timer.Arm(deadline);
  EXPECT_EQ(WaitForSingleObject(timer.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_EQ(WaitForSingleObject(timer.Handle(), 5000), WAIT_OBJECT_0);
  // The timer's clock may be a hair ahead of the counter; never a millisecond.
  EXPECT_GE(MonotonicNowNs(), deadline - 1'000'000);
}

}  // namespace
}  // namespace vandu
