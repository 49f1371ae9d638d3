// The 400 ms tick: every turn of the game, in a fixed order.
#include <cmath>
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
  const double count = TickCount;
  if (std::floor(count / kSpawnPeriod) * kSpawnPeriod == count) {
    Integer index = kAddSnake;
    SnakeSpawn(index);
  }
}

}  // namespace vandu
