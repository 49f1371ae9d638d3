// The 400 ms tick: every turn of the game, in a fixed order.
#include <limits>

#include "app/frmvandu.h"

namespace vandu {

namespace {

constexpr Long kSpawnPeriod = 95;
constexpr Integer kAddSnake = 999;

}  // namespace

void frmvandu::Timer1_Timer() {
  if (StartMode == kStartModeWaiting) return;
  // Stops at the largest count instead of overflowing (after 27 years of play).
  if (TickCount < std::numeric_limits<Long>::max()) ++TickCount;
  TrapDrop(KeyMove);
  ManMove(KeyMove);
  SnakeMove();
  // Every 95th count, also a negative one a script may set: the remainder
  // is 0 exactly when the count is a whole multiple.
  if (TickCount % kSpawnPeriod == 0) {
    Integer index = kAddSnake;
    SnakeSpawn(index);
  }
}

}  // namespace vandu
