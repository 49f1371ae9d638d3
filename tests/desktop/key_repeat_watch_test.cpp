/*
 * Replays short, timed key sequences into a key-repeat watch and checks whether it reports a
 * repeat under way at a chosen later moment, including when no release is ever seen.
 */
#include "platform/sdl/key_repeat_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vandu {
namespace {

// Nanoseconds in a millisecond: the tables hold milliseconds, scaled only as they are passed to
// the watch.
constexpr std::int64_t kMs = 1'000'000;

struct Key {
  bool pressed;
  bool repeat;
  std::int64_t atMs;
};

struct RepeatCase {
  const char* name;
  std::vector<Key> keys;
  // Same time base as atMs; after a repeat at 660, asking at 1159 still expects true, at 1160
  // false.
  std::int64_t askedAtMs;
  bool repeating;
};

TEST(KeyRepeatWatch, RepeatingOnlyWhileTheLastKeySeenIsARecentRepeat) {
  const RepeatCase cases[] = {
      {"no key yet", {}, 0, false},
      {"a key just pressed", {{true, false, 0}}, 10, false},
      {"its first repeat", {{true, false, 0}, {true, true, 660}}, 670, true},
      {"repeats going on", {{true, false, 0}, {true, true, 660}, {true, true, 700}}, 739, true},
      {"let go after repeating", {{true, true, 660}, {false, false, 690}}, 695, false},
      {"another key pressed over it", {{true, true, 660}, {true, false, 690}}, 695, false},
      {"just within the lapse", {{true, true, 660}}, 660 + 499, true},
      {"no repeat for the lapse: let go unseen", {{true, true, 660}}, 660 + 500, false},
  };
  for (const RepeatCase& c : cases) {
    // Fresh for each row, so no key carries over from the previous one.
    KeyRepeatWatch watch;
    for (const Key& key : c.keys) watch.KeySeen(key.pressed, key.repeat, key.atMs * kMs);
    EXPECT_EQ(watch.Repeating(c.askedAtMs * kMs), c.repeating) << c.name;
  }
}

}  // namespace
}  // namespace vandu
