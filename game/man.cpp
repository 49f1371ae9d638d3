// The man's turn: step, dig, finish a stunned snake, or walk into a free one.
#include "app/frmvandu.h"
#include "app/keys.h"

namespace vandu {

namespace {

constexpr int kLowestManCell = 120;  // the man never enters row 2
constexpr int kFinishPoints = 10;
constexpr int kFinishBonusAllSnakes = 30;
constexpr Integer kSentBackStun = 7;
constexpr Integer kAllSnakesLast = 9;

}  // namespace

void frmvandu::ManStep(Integer step) {
  CellClear(ManPos);
  ManPos = static_cast<Integer>(ManPos + step);
  TileDraw(ManPos, Tile::Man);
}

void frmvandu::ManMove(const Integer& KeyMove) {
  if (KeyMove == kCommandNone || KeyMove == kCommandTrapLeft || KeyMove == kCommandTrapRight)
    return;
  const int target = ManPos + KeyMove;
  if (target < kLowestManCell) return;
  // The tag as it was before the dig's tune.
  const std::optional<Tile> tag = TagTile(target);

  if (tag == Tile::Earth) TunePlay(kTuneDig);
  if (tag == Tile::Empty || tag == Tile::Earth) {
    ManStep(KeyMove);
    return;
  }
  if (tag == Tile::StunnedSnake) {
    Integer finished = 10;  // no snake number holds the cell
    for (Integer i = 0; i <= 9; ++i) {
      if (SnakePos[i] == target) {
        SnakeStun[i] = kSentBackStun;
        finished = i;
        break;
      }
    }
    PointsAdd(kFinishPoints);
    if (SnakeLast == kAllSnakesLast) PointsAdd(kFinishBonusAllSnakes);
    ScoreShow();
    ManStep(KeyMove);
    // A stunned-snake tile that no snake owns has nobody to send back.
    if (finished <= 9) SnakeSpawn(finished);
    return;
  }
  if (tag == Tile::Snake) {
    EndEaten(ManPos);
    return;
  }
}

}  // namespace vandu
