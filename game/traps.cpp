// Dropping a trap beside the man; it falls through empty cells at once.
#include "app/frmvandu.h"
#include "app/keys.h"

namespace vandu {

namespace {

constexpr Integer kMostTraps = 2;

}  // namespace

void frmvandu::TrapDrop(const Integer& KeyMove) {
  if (TrapsOut == kMostTraps) return;
  if (KeyMove != kCommandTrapLeft && KeyMove != kCommandTrapRight) return;
  const int side = KeyMove == kCommandTrapLeft ? -1 : 1;
  int trap = ManPos + side;
  if (!TagIs(trap, Tile::Empty)) return;
  TileDraw(trap, Tile::Trap);
  // Off the board reads as solid, so the fall always ends.
  while (TagIs(trap + 40, Tile::Empty)) {
    CellClear(trap);
    trap += 40;
    TileDraw(trap, Tile::Trap);
  }
  ++TrapsOut;
  TunePlay(kTuneTrap);
}

}  // namespace vandu
