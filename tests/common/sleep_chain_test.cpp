// Wait deadlines carry on from each other when the gap is short.
#include "platform/common/sleep_chain.h"

#include <gtest/gtest.h>

namespace vandu {
namespace {

TEST(SleepChain, DeadlinesDoNotDriftOverShortGaps) {
  struct Step {
    std::int64_t nowNs;  // when the wait is asked for
    int ms;
    std::int64_t deadlineNs;
  };
  const Step steps[] = {
      {0, 125, 125'000'000},
      {125'300'000, 125, 250'000'000},  // a note sent in between: carried on
      {270'000'000, 62, 332'000'000},   // a pause between tunes: from now
      {332'000'000, 0, 332'000'000},
      {332'000'000, -5, 332'000'000},  // a negative wait is none
      {331'000'000, 10, 341'000'000},  // a clock behind the deadline: from now
  };
  SleepChain chain;
  for (const Step& step : steps) {
    EXPECT_EQ(chain.DeadlineFor(step.nowNs, step.ms), step.deadlineNs) << step.nowNs;
  }
}

TEST(SleepChain, AWiderWindowCarriesOnAfterALateWakeUp) {
  // A browser's timer: the next note is asked for 5 ms after the deadline.
  SleepChain wide(8'000'000), narrow;
  for (SleepChain* chain : {&wide, &narrow}) chain->DeadlineFor(0, 62);
  EXPECT_EQ(wide.DeadlineFor(67'000'000, 62), 124'000'000);
  EXPECT_EQ(narrow.DeadlineFor(67'000'000, 62), 129'000'000);
  EXPECT_EQ(wide.DeadlineFor(140'000'000, 62), 202'000'000);  // past the window: from now
}

TEST(SleepChain, WhatFollowsALateWakeUpBelongsToTheDeadline) {
  SleepChain chain(8'000'000);
  EXPECT_EQ(chain.MomentOf(5), 5);  // no wait yet
  chain.DeadlineFor(0, 62);
  EXPECT_EQ(chain.MomentOf(61'000'000), 61'000'000);  // before the deadline: now
  EXPECT_EQ(chain.MomentOf(65'000'000), 62'000'000);
  EXPECT_EQ(chain.MomentOf(71'000'000), 71'000'000);  // past the window: now
}

TEST(SleepChain, AWaitRightAfterAStampStartsFromIt) {
  SleepChain chain(8'000'000);
  // A tune's first note, stamped at 100 ms; its wait asked for 3 ms later.
  EXPECT_EQ(chain.Stamp(100'000'000), 100'000'000);
  EXPECT_EQ(chain.DeadlineFor(103'000'000, 62), 162'000'000);
  // The next note, sent late but inside the window, belongs to the deadline.
  EXPECT_EQ(chain.Stamp(165'000'000), 162'000'000);
  EXPECT_EQ(chain.DeadlineFor(165'500'000, 62), 224'000'000);
  // Long after: a stamp and a wait from now.
  EXPECT_EQ(chain.Stamp(500'000'000), 500'000'000);
  EXPECT_EQ(chain.DeadlineFor(520'000'000, 62), 582'000'000);
}

TEST(SleepChain, WaitsThatEndAheadKeepTheTimelineOfTheirDeadlines) {
  SleepChain chain(8'000'000);
  chain.AheadSet(40'000'000);
  EXPECT_EQ(chain.Stamp(100'000'000), 100'000'000);
  const std::int64_t deadline = chain.DeadlineFor(100'100'000, 62);
  EXPECT_EQ(deadline, 162'000'000);
  EXPECT_EQ(chain.WakeFor(deadline), 122'000'000);
  // Woken ahead (or a little after that): what follows belongs to the deadline.
  EXPECT_EQ(chain.MomentOf(122'000'000), 162'000'000);
  EXPECT_EQ(chain.MomentOf(125'000'000), 162'000'000);
  EXPECT_EQ(chain.DeadlineFor(122'300'000, 62), 224'000'000);
  // Earlier than any wait would end: now, and a wait from now.
  EXPECT_EQ(chain.MomentOf(180'000'000), 180'000'000);
  chain.AheadSet(0);
  EXPECT_EQ(chain.WakeFor(300'000'000), 300'000'000);
}

TEST(SleepChain, AWaitThatEndedFurtherAheadThanTheNextIsAskedStillCarriesOn) {
  // The synthesizer asks for less ahead once a tune has been placed again:
  // the wait that already ended 40 ms ahead still belongs to its deadline.
  SleepChain chain(20'000'000);
  chain.AheadSet(40'000'000);
  chain.Stamp(0);
  const std::int64_t first = chain.DeadlineFor(100'000, 62);
  EXPECT_EQ(chain.WakeFor(first), 22'000'000);
  chain.AheadSet(35'000'000);
  EXPECT_EQ(chain.Stamp(22'000'000), 62'000'000);
  EXPECT_EQ(chain.DeadlineFor(22'200'000, 62), 124'000'000);
}

}  // namespace
}  // namespace vandu
