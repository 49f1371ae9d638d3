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

}  // namespace
}  // namespace vandu
