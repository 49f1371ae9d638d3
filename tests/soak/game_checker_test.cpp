// The checker notices a broken state and lets the game's own quirks pass.
#include "tests/soak/game_checker.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace vandu {
namespace {

// Works on a real form over the in-memory platform, edits its state by hand and compares the
// messages the checker returns. The fixture brings a game through load, first key and one tick,
// with the checker called after each step, because each check is measured against the values
// remembered from the one before. A test then changes tiles and state together, adds one to
// TickCount as a tick would, and asks for the broken rules. The table test builds its own form per
// fault, while the fixture tests mostly cover odd states that must pass under a particular ending.
class GameCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (double r : {0.0, 0.04, 0.08, 0.12, 0.16, 0.2}) platform_.RndQueue(r);  // cells 166..171
    form_.Form_Load();
    // ProgramStarted has to come first: it records the three label captions that later checks
    // compare against.
    ASSERT_TRUE(checker_.ProgramStarted(form_).empty());
    form_.Form_KeyDown(0, 0);
    // The key starts the game but counts no tick, so TickCount is still 1 here and the tick below
    // must bring it to 2.
    ASSERT_TRUE(checker_.Check(form_, EventKind::Key, EventEnd::Running).empty());
    platform_.RndQueue(0.5);
    form_.Timer1_Timer();
    ASSERT_TRUE(checker_.Check(form_, EventKind::Tick, EventEnd::Running).empty());
  }

  // Ten snakes in play, the WARN stage announced, as after the 380th count.
  void WarnStage() {
    // 400 / 95 is 4, and 5 + 4 gives the SnakeLast of 9 that the checker works out from the count;
    // the next tick, 401, gives the same.
    state_.TickCount = 400;
    state_.SnakeLast = 9;
    state_.WarnDone = kTrue;
    state_.labelmessege.Caption = kWarnBanner;
    state_.Points = 160;
    state_.score.Caption = "160";
    for (int i = 6; i <= 9; ++i) {
      // Snakes 6 to 9 go to cells 172 to 175, so that each new tile has a recorded position and
      // snake 9 is found at 175.
      state_.SnakePos[static_cast<std::size_t>(i)] = static_cast<Integer>(166 + i);
      form_.TileDraw(166 + i, Tile::Snake);
    }
    // The jump in count and score would break the progress rules, so the state is taken over
    // unchecked; the next check expects TickCount 401.
    checker_.Accept(form_);
  }

  // Check remembers the state it has just seen, so a second call in one test needs TickCount
  // raised again or set anew.
  std::vector<std::string> Broken(EventEnd end = EventEnd::Running) {
    return checker_.Check(form_, EventKind::Tick, end);
  }

  std::ostringstream trace_;
  SimPlatform platform_{trace_};
  frmvandu form_{platform_};
  // A reference into the form's own state: writing through it changes what the checker reads. It
  // must stay declared after form_, as form_ must after platform_ and platform_ after trace_.
  FormState& state_ = StateOf(form_);
  GameChecker checker_;
};

// One matching message is enough, since a single fault often breaks several rules at once.
bool Names(const std::vector<std::string>& broken, const std::string& rule) {
  for (const std::string& b : broken)
    if (b.find(rule) != std::string::npos) return true;
  return false;
}

// Snake 0 leaves its entry cell 166 for `cell`.
void SnakeZeroMove(frmvandu& f, int cell) {
  // The old tile must go, or the checker would report a snake tile at 166 that no snake stands on.
  f.CellClear(166);
  f.TileDraw(cell, Tile::Snake);
  StateOf(f).SnakePos[0] = static_cast<Integer>(cell);
}

// `make` is applied to a freshly started game, between the key and a tick counted by hand.
struct Fault {
  const char* what;
  std::function<void(frmvandu&)> make;
  const char* rule;  // the start of the message that names it
};

TEST(GameChecker, NamesEachBrokenRule) {
  const Fault faults[] = {
      {"a second man", [](frmvandu& f) { f.TileDraw(500, Tile::Man); }, "man: 2 on the board"},
      {"ManPos beside the man", [](frmvandu& f) { StateOf(f).ManPos = 501; },
       "ManPos: not on the man"},
      {"the man off his cells",
       [](frmvandu& f) {
         f.CellClear(900);
         f.TileDraw(100, Tile::Man);
         // Tile and ManPos move together, so the man is still found where ManPos says and it is
         // the range that breaks: 100 lies below the lowest allowed cell, 120.
         StateOf(f).ManPos = 100;
       },
       "ManPos: off the man's cells"},
      {"the man gone before the WARN stage", [](frmvandu& f) { f.CellClear(900); },
       "man: gone without a digging snake"},
      {"a snake tile no snake stands on", [](frmvandu& f) { f.TileDraw(500, Tile::StunnedSnake); },
       "snake tile: no snake's at 500"},
      {"more snake tiles than snakes",
       [](frmvandu& f) {
         f.TileDraw(500, Tile::Snake);
         StateOf(f).SnakePos[0] = 500;  // its old tile stays at 166
         // The six entry tiles stay and two are added, which makes 8 tiles for SnakeLast + 1 = 6
         // snakes.
         f.TileDraw(501, Tile::Snake);
         StateOf(f).SnakePos[1] = 501;
       },
       "snake tiles: 8 for 6 snakes"},
      {"a trap not counted", [](frmvandu& f) { f.TileDraw(500, Tile::Trap); },
       "traps: 1 on the board, TrapsOut 0"},
      {"three traps out", [](frmvandu& f) { StateOf(f).TrapsOut = 3; }, "TrapsOut: out of 0..2"},
      {"a negative score",
       [](frmvandu& f) {
         StateOf(f).Points = -10;
         // The caption follows the score, so the score label's own rule stays quiet.
         StateOf(f).score.Caption = "-10";
       },
       "Points: negative"},
      {"the best score falling",
       [](frmvandu& f) {
         StateOf(f).HiPoints = -1;
         StateOf(f).hiscore.Caption = "-1";
       },
       "HiPoints: fell"},
      {"a stale score", [](frmvandu& f) { StateOf(f).score.Caption = "10"; }, "score: not Points"},
      {"a stale best score", [](frmvandu& f) { StateOf(f).hiscore.Caption = "10"; },
       "hiscore: not HiPoints"},
      {"the WARN banner too early",
       [](frmvandu& f) { StateOf(f).labelmessege.Caption = kWarnBanner; },
       "labelmessege: not the game's banner"},
      {"a fixed caption changed", [](frmvandu& f) { StateOf(f).Label2.Caption = "<"; },
       "Label1, Label2, Label3: changed"},
      {"a picture without its tag", [](frmvandu& f) { f.EatenDraw(StateOf(f).ManPos); },
       "picture: not its tag's"},
      {"a hole in the base floor", [](frmvandu& f) { f.CellClear(930); },
       "floor or bottom row: broken at 930"},
      {"a snake in the bottom row", [](frmvandu& f) { SnakeZeroMove(f, 975); },
       "floor or bottom row: broken at 975"},
      {"a snake beyond the base line", [](frmvandu& f) { SnakeZeroMove(f, 881); },
       "snake 0: off its cells at 881"},
      {"a snake joined out of turn", [](frmvandu& f) { StateOf(f).SnakeLast = 6; },
       "SnakeLast: 6 at TickCount 2, expected 5"},
      {"a snake not in play that moved", [](frmvandu& f) { StateOf(f).SnakePos[8] = 300; },
       "snake 8: not in play but moved"},
      {"a stun past 7", [](frmvandu& f) { StateOf(f).SnakeStun[0] = 8; }, "snake 0: stun"},
      {"a tick counted twice", [](frmvandu& f) { ++StateOf(f).TickCount; },
       "TickCount: 3, expected 2"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    // Everything is built anew for each fault, so that no fault carries over into the next.
    std::ostringstream trace;
    SimPlatform platform(trace);
    for (double r : {0.0, 0.04, 0.08, 0.12, 0.16, 0.2}) platform.RndQueue(r);
    frmvandu form(platform);
    GameChecker checker;
    form.Form_Load();
    ASSERT_TRUE(checker.ProgramStarted(form).empty());
    form.Form_KeyDown(0, 0);
    ASSERT_TRUE(checker.Check(form, EventKind::Key, EventEnd::Running).empty());
    fault.make(form);
    // Counted by hand instead of running Timer1_Timer, so nothing but the fault changes. The count
    // goes from 1 to 2; the fault that has already added one ends at 3.
    ++StateOf(form).TickCount;  // as a tick counts
    const std::vector<std::string> broken = checker.Check(form, EventKind::Tick, EventEnd::Running);
    EXPECT_TRUE(Names(broken, fault.rule)) << ::testing::PrintToString(broken);
  }
}

TEST_F(GameCheckerTest, ADiggingSnakeMayReplaceTheMan) {
  WarnStage();
  form_.CellClear(900);  // the man out in the tunnel of row 12
  state_.ManPos = 500;
  // Snake 9 leaves the cell WarnStage gave it, 166 + 9.
  form_.CellClear(175);
  state_.SnakePos[9] = 500;  // dug down onto him
  form_.TileDraw(500, Tile::Snake);
  ++state_.TickCount;
  // With no man on the board the checker complains unless SnakeLast is 9, which is why this needs
  // the WARN stage.
  const std::vector<std::string> broken = Broken();
  EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
}

TEST_F(GameCheckerTest, ATrapDugAwayStillCounts) {
  // No trap is drawn: the checker objects to more traps on the board than TrapsOut, not to fewer.
  state_.TrapsOut = 2;
  checker_.Accept(form_);
  ++state_.TickCount;
  EXPECT_TRUE(Broken().empty());
}

TEST_F(GameCheckerTest, TheEatenPictureStaysOnlyAfterANo) {
  // Changes pictures but not tags; with EatenNo the checker expects the last frame's pictures
  // around ManPos instead of the tags' own.
  form_.EatenDraw(state_.ManPos);
  ++state_.TickCount;
  const std::vector<std::string> broken = Broken(EventEnd::EatenNo);
  EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
  // Only over the man: the same picture anywhere else is a fault.
  form_.EatenDraw(state_.ManPos - 200);
  ++state_.TickCount;
  EXPECT_TRUE(Names(Broken(EventEnd::EatenNo), "picture: not its tag's at 700"));
}

TEST_F(GameCheckerTest, ADroppedSnakeMayRestInTheEmptyHome) {
  form_.CellClear(900);
  form_.TileDraw(860, Tile::Man);
  state_.ManPos = 860;
  // 900 is past the base line of 880 but is the one cell beyond it where a snake may rest while
  // the game runs.
  SnakeZeroMove(form_, 900);
  checker_.Accept(form_);
  ++state_.TickCount;
  const std::vector<std::string> broken = Broken();
  EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
}

TEST_F(GameCheckerTest, OnlyTheSnakeThatTakesTheBaseStandsInTheFloor) {
  WarnStage();
  form_.CellClear(175);
  state_.SnakePos[9] = 920;  // dug down from 880, the last cell before the line
  form_.TileDraw(920, Tile::Snake);
  ++state_.TickCount;
  // BaseLostNo raises the highest snake cell from 880 to 920 and lets a snake tile stand in the
  // floor's first cell.
  const std::vector<std::string> broken = Broken(EventEnd::BaseLostNo);
  EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
  // The same board again, one count later, now as a running game: the allowance is gone and the
  // floor counts as broken.
  ++state_.TickCount;
  EXPECT_TRUE(Names(Broken(EventEnd::Running), "floor or bottom row: broken at 920"));
}

}  // namespace
}  // namespace vandu

namespace vandu {
namespace {

TEST_F(GameCheckerTest, AGameOverOnTheNinetyFifthCountComesBeforeItsSnake) {
  state_.TickCount = 94;
  checker_.Accept(form_);
  state_.TickCount = 95;  // ended in SnakeMove: the tick's last step never ran
  // For a game that ended, the checker takes one off the count: 94 / 95 is 0, so five stays the
  // right SnakeLast.
  const std::vector<std::string> broken = Broken(EventEnd::BaseLostNo);
  EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
  // The check above remembered 95, so the count goes back to 94 to make 95 a single tick again.
  // While running, 95 / 95 is 1 and a sixth is due.
  state_.TickCount = 94;
  checker_.Accept(form_);
  state_.TickCount = 95;
  EXPECT_TRUE(Names(Broken(EventEnd::Running), "SnakeLast: 5 at TickCount 95, expected 6"));
}

}  // namespace
}  // namespace vandu
