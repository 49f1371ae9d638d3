// The snakes: joining at the top, walking, falling, stunning, digging down.
#include "app/frmvandu.h"

namespace vandu {

namespace {

constexpr Integer kAddSnake = 999;
constexpr Integer kHighestSnake = 9;
constexpr int kJoinPoints = 20;
constexpr int kWarnBonus = 80;
constexpr int kEntryFirstCell = 166;  // row 4, column 6
constexpr int kEntryColumns = 26;     // columns 6..31
constexpr Integer kStunEnds = 8;
constexpr Integer kStunned = 1;
constexpr int kBaseLine = 880;  // a snake on a greater index has taken the base
constexpr int kDown = 40;

bool BeyondBaseLine(int cell) {
  return cell > kBaseLine;
}

}  // namespace

void frmvandu::SnakeSpawn(Integer& index) {
  if (index == kAddSnake) {
    ++SnakeLast;
    if (SnakeLast > kHighestSnake) {
      SnakeLast = kHighestSnake;
      return;
    }
    index = SnakeLast;
    PointsAdd(kJoinPoints);
  }
  if (SnakeLast == kHighestSnake && WarnDone == kFalse) {
    labelmessege.Caption = kWarnBanner;
    PointsAdd(kWarnBonus);
    ScoreShow();
    TunePlay(kTuneWarnOrEaten);
    WarnDone = kTrue;
  }
  if (index < 0 || index > kHighestSnake) return;

  // The pick draws until it finds an empty entry cell; with none empty it
  // would draw forever, so the snake then simply does not enter.
  bool anyFree = false;
  for (int c = 0; c < kEntryColumns; ++c)
    anyFree = anyFree || TagIs(kEntryFirstCell + c, Tile::Empty);
  if (!anyFree) return;
  Integer& pos = SnakePos[index];
  do {
    pos = static_cast<Integer>(kEntryFirstCell + Int(kEntryColumns * platform_.Rnd()));
  } while (!TagIs(pos, Tile::Empty));

  ScoreShow();
  TileDraw(pos, Tile::Snake);
  while (TagIs(pos + kDown, Tile::Empty)) {
    CellClear(pos);
    pos = static_cast<Integer>(pos + kDown);
    TileDraw(pos, Tile::Snake);
  }
  TunePlay(kTuneSnakeEnters);
}

void frmvandu::SnakeMove() {
  // SnakeLast is read anew after each snake: an ending inside a fall sets up
  // a new game, and the turns go on against its snakes.
  for (Integer i = 0; i <= SnakeLast && i <= kHighestSnake; ++i) {
    if (SnakeStun[i] != 0) {
      ++SnakeStun[i];
      if (SnakeStun[i] == kStunEnds) SnakeStun[i] = 0;
      continue;
    }
    const int pos = SnakePos[i];
    const bool belowEmpty = TagIs(pos + kDown, Tile::Empty);
    if (belowEmpty) {
      SnakeFall(i);
      continue;
    }
    int d = 0;
    const bool boxedIn =
        SnakeLast == kHighestSnake && !TagIs(pos + 1, Tile::Empty) && !TagIs(pos - 1, Tile::Empty);
    if (boxedIn) {
      d = kDown;
      if (BeyondBaseLine(pos)) {
        EndBaseLost();
        return;
      }
      TileDraw(pos + d, Tile::Snake);
    } else {
      // 2 * Int(2 * Rnd) - 1: -1 below one half, 1 from it, for every
      // 0 <= Rnd < 1, written as the comparison.
      d = platform_.Rnd() < 0.5 ? -1 : 1;
      const int target = pos + d;
      if (TagIs(target, Tile::Empty)) {
        TileDraw(pos + d, Tile::Snake);
      } else if (TagIs(target, Tile::Trap)) {
        SnakeStun[i] = kStunned;
        TileDraw(pos + d, Tile::StunnedSnake);
        --TrapsOut;
      } else if (TagIs(target, Tile::Man)) {
        EndEaten(static_cast<Integer>(pos + d));
        return;
      } else {
        continue;
      }
    }
    CellClear(pos);
    SnakePos[i] = static_cast<Integer>(pos + d);
    if (BeyondBaseLine(SnakePos[i])) {
      EndBaseLost();
      return;
    }
    if (TagIs(SnakePos[i] + kDown, Tile::Empty)) SnakeFall(i);
  }
}

void frmvandu::SnakeFall(const Integer& index) {
  if (index < 0 || index > kHighestSnake) return;
  int p = SnakePos[index];
  // Off the board reads as solid, so the fall always ends.
  while (TagIs(p + kDown, Tile::Empty)) {
    TileDraw(p + kDown, Tile::Snake);
    CellClear(p);
    p += kDown;
  }
  if (TagIs(p + kDown, Tile::Man)) {
    EndEaten(static_cast<Integer>(p + kDown));
    return;
  }
  SnakePos[index] = static_cast<Integer>(p);
  SnakeStun[index] = kStunned;
  TileDraw(p, Tile::StunnedSnake);
  if (BeyondBaseLine(p)) {
    EndBaseLost();
    return;
  }
}

}  // namespace vandu
