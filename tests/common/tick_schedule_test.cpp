// The tick's deadlines, driven by a made-up clock.
#include "platform/common/tick_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace vandu {
namespace {

constexpr std::int64_t kPeriod = 400;

struct ScheduleCase {
  const char* name;
  std::vector<std::int64_t> startTimes;  // when each tick starts running
  std::vector<std::int64_t> deadlines;   // the deadline set after each start
};

class TickScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(TickScheduleTest, DeadlinesFollowTheRhythm) {
  const ScheduleCase& c = GetParam();
  TickSchedule schedule(0, kPeriod);
  ASSERT_EQ(schedule.DeadlineNs(), kPeriod);
  for (std::size_t k = 0; k < c.startTimes.size(); ++k) {
    ASSERT_TRUE(schedule.Due(c.startTimes[k])) << "tick " << k;
    schedule.TickStarted(c.startTimes[k]);
    EXPECT_EQ(schedule.DeadlineNs(), c.deadlines[k]) << "tick " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickScheduleTest,
    ::testing::Values(
        // Jitter up to an eighth of a period does not shift later ticks: no drift.
        ScheduleCase{
            "OnTimeAndJittered", {400, 803, 1200, 1650, 2001}, {800, 1200, 1600, 2000, 2400}},
        // Held up by a tune for less than a period: the next tick still waits a
        // whole period, instead of following within a few milliseconds.
        ScheduleCase{"HeldUpLessThanAPeriod", {400, 1167, 1567}, {800, 1567, 1967}},
        ScheduleCase{"JustPastTheJitter", {451}, {851}},
        // A start a whole period late is the one overdue tick; the rhythm restarts from it.
        ScheduleCase{"BusyForSeveralPeriods", {400, 2150, 2550, 2950}, {800, 2550, 2950, 3350}},
        // A tick that runs long: the next one is due at once, and only that one.
        ScheduleCase{"LongTick", {400, 1900, 2300}, {800, 2300, 2700}},
        ScheduleCase{"ExactlyOnePeriodLate", {800}, {1200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TickSchedule, NotDueBeforeItsDeadline) {
  TickSchedule schedule(1000, kPeriod);
  EXPECT_FALSE(schedule.Due(1399));
  EXPECT_TRUE(schedule.Due(1400));
}

TEST(TickSchedule, RunsOnlyOneOverdueTickAfterALongWait) {
  // The game was busy for ten periods: exactly one tick is due, then none
  // until a full period later.
  TickSchedule schedule(0, kPeriod);
  const std::int64_t now = 4000;
  int ran = 0;
  while (schedule.Due(now)) {
    schedule.TickStarted(now);
    ++ran;
  }
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(schedule.Due(now + kPeriod - 1));
  EXPECT_TRUE(schedule.Due(now + kPeriod));
}

}  // namespace
}  // namespace vandu
