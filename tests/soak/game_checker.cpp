#include "tests/soak/game_checker.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "game/eaten_picture.h"

namespace vandu {

namespace {

// The rules as the checker reads them.
constexpr Integer kFirstSnakes = 5;  // SnakeLast of a new game
constexpr Integer kHighestSnake = 9;
constexpr Long kSpawnPeriod = 95;
constexpr Integer kLongestStun = 7;
constexpr Integer kMostTraps = 2;
constexpr int kBaseLine = 880;  // a snake beyond it has taken the base
constexpr int kManHome = 900;
constexpr int kManLowest = 120;   // first cell of row 3
constexpr int kManHighest = 919;  // last cell of row 22
constexpr int kFloorFirst = 920;  // row 23, the base floor
constexpr int kBottomFirst = 960;
constexpr int kUp = 40;

const TileKind* KindOf(const std::string& tag) {
  static const auto kinds = [] {
    std::unordered_map<std::string_view, const TileKind*> map;
    for (const TileKind& k : kTileKinds) map[k.tag] = &k;
    return map;
  }();
  const auto it = kinds.find(tag);
  return it == kinds.end() ? nullptr : it->second;
}

std::string At(int cell) {
  return " at " + std::to_string(cell);
}

bool IsSnakeTile(const TileKind* k) {
  return k != nullptr && (k->tile == Tile::Snake || k->tile == Tile::StunnedSnake);
}

// The picture the eaten picture's last frame left in `cell`, if it covers it.
const JawCell* JawOver(int manCell, int cell) {
  for (const JawCell& j : kJaws)
    if (manCell + j.offset == cell) return &j;
  return nullptr;
}

}  // namespace

std::vector<std::string> GameChecker::ProgramStarted(const frmvandu& form) {
  const FormState& s = StateOf(form);
  label1_ = s.Label1.Caption;
  label2_ = s.Label2.Caption;
  label3_ = s.Label3.Caption;
  hiPoints_ = 0;
  std::vector<std::string> broken;
  if (s.HiPoints != 0) broken.push_back("HiPoints: a new program starts at 0");
  if (s.StartMode != kStartModeWaiting) broken.push_back("StartMode: set-up waits");
  Remember(form);
  startMode_ = s.StartMode;
  const std::vector<std::string> more = Check(form, EventKind::Key, EventEnd::Running);
  broken.insert(broken.end(), more.begin(), more.end());
  return broken;
}

void GameChecker::Remember(const frmvandu& f) {
  const FormState& s = StateOf(f);
  startMode_ = s.StartMode;
  points_ = s.Points;
  hiPoints_ = s.HiPoints;
  tickCount_ = s.TickCount;
}

std::vector<std::string> GameChecker::Check(const frmvandu& f, EventKind kind, EventEnd end) {
  std::vector<std::string> broken;
  Progress(f, kind, end, broken);
  Board(f, end, broken);
  Remember(f);
  return broken;
}

void GameChecker::Progress(const frmvandu& f, EventKind kind, EventEnd end,
                           std::vector<std::string>& broken) const {
  const FormState& s = StateOf(f);
  const bool waiting = s.StartMode == kStartModeWaiting;
  if (!waiting && !s.StartMode.empty()) broken.push_back("StartMode: neither waiting nor empty");
  if (waiting && s.TickCount != 1) broken.push_back("TickCount: a waiting game counts 1");

  // The count: one a tick while running, 1 again in a new game.
  const bool wasWaiting = startMode_ == kStartModeWaiting;
  if (end == EventEnd::Restarted) {
    if (!waiting) broken.push_back("StartMode: a new game waits");
  } else if (kind == EventKind::Key && s.TickCount != tickCount_) {
    broken.push_back("TickCount: a key counts no tick");
  } else if (kind == EventKind::Tick) {
    const Long want = wasWaiting ? tickCount_ : tickCount_ + 1;
    if (s.TickCount != want)
      broken.push_back("TickCount: " + std::to_string(s.TickCount) + ", expected " +
                       std::to_string(want));
  }
  if (kind == EventKind::Tick && end != EventEnd::Restarted && wasWaiting != waiting)
    broken.push_back("StartMode: only a key starts a game");

  // The score and the best score.
  if (s.Points < 0) broken.push_back("Points: negative");
  if (s.HiPoints < hiPoints_) broken.push_back("HiPoints: fell");
  if (end == EventEnd::Restarted) {
    // Points never fall in a game, so the one that ended scored at least this.
    if (s.HiPoints < points_) broken.push_back("HiPoints: below the ended game's score");
    if (s.Points != 0) broken.push_back("Points: a new game starts at 0");
  } else {
    if (s.HiPoints != hiPoints_) broken.push_back("HiPoints: changed without a game over");
    if (s.Points < points_) broken.push_back("Points: fell during a game");
  }

  // One snake joins every 95th count, up to ten; the tenth begins the WARN
  // stage. A game that ends in a tick ends before that tick's snake joins.
  const bool ended = end == EventEnd::EatenNo || end == EventEnd::BaseLostNo;
  const Long joined = std::max<Long>(s.TickCount - (ended ? 1 : 0), 1) / kSpawnPeriod;
  const Integer last = static_cast<Integer>(std::min<Long>(kHighestSnake, kFirstSnakes + joined));
  if (s.SnakeLast != last)
    broken.push_back("SnakeLast: " + std::to_string(s.SnakeLast) + " at TickCount " +
                     std::to_string(s.TickCount) + ", expected " + std::to_string(last));
  if (s.WarnDone != kTrue && s.WarnDone != kFalse) broken.push_back("WarnDone: not a Boolean");
  if ((s.WarnDone == kTrue) != (s.SnakeLast == kHighestSnake))
    broken.push_back("WarnDone: not the same as ten snakes in play");

  // Captions show the state.
  if (s.score.Caption != std::to_string(s.Points)) broken.push_back("score: not Points");
  if (s.hiscore.Caption != std::to_string(s.HiPoints)) broken.push_back("hiscore: not HiPoints");
  const std::string_view message = waiting               ? kStartBanner
                                   : s.WarnDone == kTrue ? kWarnBanner
                                                         : std::string_view{};
  if (s.labelmessege.Caption != message) broken.push_back("labelmessege: not the game's banner");
  if (s.Label1.Caption != label1_ || s.Label2.Caption != label2_ || s.Label3.Caption != label3_)
    broken.push_back("Label1, Label2, Label3: changed");

  // Snakes: the active ones stunned at most 7, the others untouched since set-up.
  for (int i = 0; i <= kHighestSnake; ++i) {
    const auto n = static_cast<std::size_t>(i);
    const int pos = s.SnakePos[n];
    const std::string who = "snake " + std::to_string(i);
    if (i > s.SnakeLast) {
      if (pos != 0 || s.SnakeStun[n] != 0) broken.push_back(who + ": not in play but moved");
      continue;
    }
    if (s.SnakeStun[n] < 0 || s.SnakeStun[n] > kLongestStun) broken.push_back(who + ": stun");
    // Only a drop from the entry row rests beyond the base line, in the man's
    // empty home; a move or fall beyond it ends the game there.
    const int highest = end == EventEnd::BaseLostNo ? kFloorFirst : kBaseLine;
    if (pos < kFirstCell || (pos > highest && pos != kManHome))
      broken.push_back(who + ": off its cells" + At(pos));
  }

  if (s.TrapsOut < 0 || s.TrapsOut > kMostTraps) broken.push_back("TrapsOut: out of 0..2");
  if (s.ManPos < kManLowest || s.ManPos > kManHighest)
    broken.push_back("ManPos: off the man's cells" + At(s.ManPos));
}

void GameChecker::Board(const frmvandu& f, EventEnd end, std::vector<std::string>& broken) const {
  const FormState& s = StateOf(f);
  int men = 0, snakes = 0, traps = 0;
  for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
    const Cell& c = f.CellAt(cell);
    const TileKind* kind = KindOf(c.Tag);
    if (kind == nullptr) {
      broken.push_back("tag: \"" + c.Tag + "\" is no tile's" + At(cell));
      continue;
    }
    // After an eaten No the picture's last frame stays over the man's cell.
    const JawCell* jaw = end == EventEnd::EatenNo ? JawOver(s.ManPos, cell) : nullptr;
    const Integer picture = jaw != nullptr ? jaw->frame2 : kind->picture;
    if (c.Picture != picture) broken.push_back("picture: not its tag's" + At(cell));

    if (kind->tile == Tile::Man) ++men;
    if (kind->tile == Tile::Trap) ++traps;
    if (IsSnakeTile(kind)) {
      ++snakes;
      const auto last = s.SnakePos.begin() + s.SnakeLast + 1;
      // A fall onto the man leaves the faller's tile above him, unrecorded.
      const bool fallerOnMan = end == EventEnd::EatenNo && cell == s.ManPos - kUp;
      if (std::find(s.SnakePos.begin(), last, cell) == last && !fallerOnMan)
        broken.push_back("snake tile: no snake's" + At(cell));
    }

    // The floor and the bottom row never change; only the snake that digs
    // into the floor's first cell, and with it takes the base, stands there.
    const Tile fixed = cell >= kBottomFirst  ? Tile::Earth
                       : cell >= kFloorFirst ? Tile::BaseFloor
                                             : kind->tile;
    const bool digger = end == EventEnd::BaseLostNo && cell == kFloorFirst && IsSnakeTile(kind);
    if (kind->tile != fixed && !digger) broken.push_back("floor or bottom row: broken" + At(cell));
  }

  // A digging snake replaces whatever is below it, the man too: then no man
  // is left, and only with ten snakes in play can a snake dig.
  if (men > 1) broken.push_back("man: " + std::to_string(men) + " on the board");
  if (men == 1 && f.Tag(s.ManPos) != TileKindOf(Tile::Man).tag)
    broken.push_back("ManPos: not on the man");
  if (men == 0 && s.SnakeLast != kHighestSnake)
    broken.push_back("man: gone without a digging snake");
  if (snakes > s.SnakeLast + 1)
    broken.push_back("snake tiles: " + std::to_string(snakes) + " for " +
                     std::to_string(s.SnakeLast + 1) + " snakes");
  // A trap dug away still counts, so the board may hold fewer than TrapsOut.
  if (traps > s.TrapsOut)
    broken.push_back("traps: " + std::to_string(traps) + " on the board, TrapsOut " +
                     std::to_string(s.TrapsOut));
}

}  // namespace vandu
