// Whether the key the player holds is repeating. While it is, the window
// system sends it again every few tens of milliseconds, and none of the
// repeats changes what the next tick does: keys only choose the held
// command, and the tick acts on it.
#pragma once

#include <cstdint>
#include <limits>

namespace vandu {

// X sends a held key every 40 ms or so, and SDL answers each repeat with a
// change of the window's property (its last user time) that comes back as
// one more event: a wait woken by each would wake twice a repeat, most of
// what play costs the game's thread. While a key repeats, the waits look at
// the window system this often instead: every fourth repeat or so at X's
// default rate. A tick handles all that came before it, so a release or
// another key still counts for the tick that follows it; only a close, an
// expose or a resize waits, at most this long.
inline constexpr std::int64_t kRepeatGatherNs = 100'000'000;

class KeyRepeatWatch {
 public:
  // Longer than the gap between two repeats at the slowest rate a desktop
  // offers (two a second); no repeat for this long, and the key is taken
  // as let go.
  static constexpr std::int64_t kRepeatLapseNs = 500'000'000;

  // Every key pressed, repeated or let go, in the order they come.
  void KeySeen(bool pressed, bool repeat, std::int64_t nowNs) {
    lastRepeatNs_ = pressed && repeat ? nowNs : kNever;
  }
  // The last key seen was a repeat, and not long ago.
  bool Repeating(std::int64_t nowNs) const {
    return lastRepeatNs_ != kNever && nowNs - lastRepeatNs_ < kRepeatLapseNs;
  }

 private:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();
  std::int64_t lastRepeatNs_ = kNever;
};

}  // namespace vandu
