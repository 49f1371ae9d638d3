// The loop that desktop layers share, on a fake clock: ticks fall on the
// 400 ms grid, queued events go before a due tick, a tick held up by a long
// event is the one overdue tick, and the window is brought up to date after
// each batch of events and each tick; each tick is told how late it starts.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/common/timer1_loop.h"

namespace vandu {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// Events queued for given moments; each takes `cost` of the clock to handle.
class FakeLoopPlatform final : public LoopPlatform {
 public:
  struct Event {
    std::int64_t at, cost;
  };
  std::int64_t now = 0;
  std::int64_t limit = 0;  // the test ends when the loop would wait beyond this
  bool waitsBeyondLimit = false;
  std::deque<Event> events;
  std::vector<std::string> log;
  std::vector<std::int64_t> lateMs;

  bool PendingEventsHandle() override {
    bool any = false;
    while (!events.empty() && events.front().at <= now) {
      now += events.front().cost;
      log.push_back("event@" + std::to_string(now / kMs));
      events.pop_front();
      any = true;
    }
    return any;
  }
  void Refresh() override { log.push_back("refresh"); }
  void TickStarting(std::int64_t lateNs) override { lateMs.push_back(lateNs / kMs); }
  void WaitUntil(std::int64_t deadlineNs) override {
    const std::int64_t next = std::min(deadlineNs, events.empty() ? deadlineNs : events.front().at);
    if (next > limit) {
      waitsBeyondLimit = true;
      return;
    }
    now = std::max(now, next);
  }
};

class Timer1LoopTest : public ::testing::Test {
 protected:
  // Runs the loop until everything due by `endNs` has happened.
  void RunUntil(std::int64_t endNs) {
    platform_.limit = endNs;
    platform_.waitsBeyondLimit = false;
    while (!platform_.waitsBeyondLimit) loop_.Step();
  }
  FakeLoopPlatform platform_;
  std::vector<std::int64_t> ticks_;
  Timer1Loop loop_{platform_, 0,
                   [this] {
                     ticks_.push_back(platform_.now / kMs);
                     platform_.log.push_back("tick");
                   },
                   [this] { return platform_.now; }};
};

TEST_F(Timer1LoopTest, TicksFallOnTheGridAndRefreshAfterEach) {
  RunUntil(1600 * kMs);
  EXPECT_EQ(ticks_, (std::vector<std::int64_t>{400, 800, 1200, 1600}));
  EXPECT_EQ(platform_.log, (std::vector<std::string>{"tick", "refresh", "tick", "refresh", "tick",
                                                     "refresh", "tick", "refresh"}));
}

TEST_F(Timer1LoopTest, QueuedEventsGoFirstThenTheDueTick) {
  platform_.events = {{100 * kMs, 0}, {400 * kMs, 2 * kMs}, {400 * kMs, 1 * kMs}};
  RunUntil(400 * kMs);
  const std::vector<std::string> expected = {"event@100", "refresh", "event@402", "event@403",
                                             "refresh",   "tick",    "refresh"};
  EXPECT_EQ(platform_.log, expected);
  EXPECT_EQ(ticks_, (std::vector<std::int64_t>{403}));  // a little late keeps the grid
  RunUntil(800 * kMs);
  EXPECT_EQ(ticks_.back(), 800);
  EXPECT_EQ(platform_.lateMs, (std::vector<std::int64_t>{3, 0}));
}

TEST_F(Timer1LoopTest, AnEventHoldingUpTheTickGivesOneOverdueTick) {
  platform_.events = {{300 * kMs, 900 * kMs}};  // a tune of 900 ms
  RunUntil(2000 * kMs);
  // One tick at the end of the event, not three in a row; the rhythm goes on from it.
  EXPECT_EQ(ticks_, (std::vector<std::int64_t>{1200, 1600, 2000}));
  // Told as it starts: 800 ms after the deadline it was held past.
  EXPECT_EQ(platform_.lateMs, (std::vector<std::int64_t>{800, 0, 0}));
}

}  // namespace
}  // namespace vandu
