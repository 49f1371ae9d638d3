// The game's one window object: it owns the board cells, the labels' captions
// and the game state, and every operation of the game is one of its members.
// It reaches the outside world only through the Platform it is handed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/game_events.h"
#include "app/layout.h"
#include "app/tiles.h"
#include "midiapi/fumen.h"
#include "platform/platform.h"

namespace vandu {

using Integer = std::int16_t;
using Long = std::int32_t;
using Boolean = std::int16_t;  // True is -1, False is 0
inline constexpr Boolean kTrue = -1;
inline constexpr Boolean kFalse = 0;

// Int(x): the largest whole number not above x, for an x that fits an int
// (docs/performance.md says why it is not std::floor).
constexpr int Int(double x) {
  const int truncated = static_cast<int>(x);
  return x >= 0 || static_cast<double>(truncated) == x ? truncated : truncated - 1;
}

// A cell as readers see it: its picture and its tag's text.
struct Cell {
  Integer Picture = kNoPicture;
  std::string Tag;
};

struct Label {
  std::string Caption;
};

// Texts the game shows.
inline constexpr std::string_view kStartBanner = "　　◆◆　　ＳＴＡＲＴ　　◆◆";
inline constexpr std::string_view kWarnBanner = "　　＊＊　　ＷＡＲＮ　　＊＊";
inline constexpr std::string_view kEatenMessage = "ヘビに食べられてしまいました。";
inline constexpr std::string_view kBaseLostMessage = "基地は占領されました。";
inline constexpr std::string_view kTryAgain = "\r    TRY AGAIN ?";
inline constexpr std::string_view kStartModeWaiting = "start";

// Tunes.
inline constexpr std::string_view kTuneSnakePlaced = "U32 ";
inline constexpr std::string_view kTuneStart = "E32 P32 E32 P32 E32 P32 E32 P32 E32 P32 E32 P32 ";
inline constexpr std::string_view kTuneDig = "532 ";
inline constexpr std::string_view kTuneTrap = "B32 ";
inline constexpr std::string_view kTuneSnakeEnters = "E16 U16 E16 G04 ";
inline constexpr std::string_view kTuneWarnOrEaten = "E16 G16 E16 G16 E16 116 E04 ";
inline constexpr std::string_view kTuneBaseLost = "102  16 102  16 102 ";

// The game state and the labels, in declared order. Only the window object
// and its inspection view (StateOf) reach them.
struct FormState {
  std::string StartMode;
  Integer ManPos = 0;
  Integer Points = 0;
  Integer HiPoints = 0;
  Integer SnakeLast = 0;
  Integer KeyMove = 0;
  std::array<Integer, 10> SnakePos{};
  std::array<Integer, 10> SnakeStun{};
  Integer TrapsOut = 0;
  Boolean WarnDone = kFalse;
  Long TickCount = 0;

  // Labels, under their designer names.
  Label Label1, hiscore, Label2, Label3, score, labelmessege;
};

class frmvandu final : public GameEvents, private FormState {
 public:
  // Creates the window: every cell empty, the labels as designed. The
  // platform then raises Form_Load before the window is first shown.
  explicit frmvandu(Platform& platform);
  frmvandu(const frmvandu&) = delete;
  frmvandu& operator=(const frmvandu&) = delete;

  // Events raised by the platform.
  void Form_Load() override;
  void Timer1_Timer() override;
  void Form_KeyDown(Integer KeyCode, Integer Shift) override;
  void Form_KeyUp(Integer KeyCode, Integer Shift) override;
  Long Handle() const override { return hWnd; }
  BoardView View() const override { return BoardView(*this); }

  // The tune player: plays `fumen` through the MIDI output and returns a
  // status text. A Kihonlong of 0 means 2000 ms per whole note and is
  // written back once the output is open.
  std::string MusicPlay(std::string_view fumen, const Long& hWnd, Integer& Kihonlong);

  // The board, read by the renderer and by tests. An index outside 80..999
  // reads as a solid cell that no rule lets anything enter. CellAt gives a
  // copy; Tag's text lives as long as the program.
  Cell CellAt(int index) const { return {PictureAt(index), Tag(index)}; }
  const std::string& Tag(int index) const;
  Integer PictureAt(int index) const;
  bool HasPicture(int index) const { return PictureAt(index) != kNoPicture; }
  const Label& LabelOf(LabelId id) const;

  // The two cell operations every rule uses: the picture first, then the tag.
  void CellClear(int index) {
    PictureSet(index, kNoPicture);
    TagSet(index, Tile::Empty);
  }
  void TileDraw(int index, Tile tile) {
    PictureSet(index, TileKindOf(tile).picture);
    TagSet(index, tile);
  }

  // Turns of the tick (game/).
  void TrapDrop(const Integer& KeyMove);
  void ManMove(const Integer& KeyMove);
  void SnakeMove();
  void SnakeFall(const Integer& index);
  void SnakeSpawn(Integer& index);

  // Endings and restart (game/endings.cpp).
  void EndEaten(Integer cell);
  void EndBaseLost();
  void GameRestart();
  void EatenDraw(Integer cell);

  void BoardClear();

  // The inspection view of vandu-sim, the tests and the soak: the game
  // state to read, and to set up a position.
  friend FormState& StateOf(frmvandu& form) { return form; }
  friend const FormState& StateOf(const frmvandu& form) { return form; }

 private:
  const Long hWnd = 1;

  // The cells as the rules keep them: each tag as the tile kind whose tag it
  // is (every tag the rules write is one); pictures and tags in two arrays
  // (docs/performance.md, vandu-sim).
  struct Cells {
    std::array<Integer, kCellCount> picture;
    std::array<Tile, kCellCount> tile;
  };
  static constexpr std::size_t CellSlot(int index) {
    return static_cast<std::size_t>(index - kFirstCell);
  }
  // The tile kind whose tag the cell holds; none for an index off the board.
  std::optional<Tile> TagTile(int index) const {
    if (!IsBoardCell(index)) return std::nullopt;
    return Image1.tile[CellSlot(index)];
  }
  bool TagIs(int index, Tile tile) const { return TagTile(index) == tile; }
  // Writes to an index off the board are dropped.
  void PictureSet(int index, Integer picture) {
    if (IsBoardCell(index)) Image1.picture[CellSlot(index)] = picture;
  }
  void TagSet(int index, Tile tile) {
    if (IsBoardCell(index)) Image1.tile[CellSlot(index)] = tile;
  }
  // Plays a tune the game's way: a fresh whole-note length of 0, status dropped.
  void TunePlay(std::string_view fumen);
  // Adds to Points, stopping at the largest 16-bit value.
  void PointsAdd(int amount);
  void ScoreShow();
  // The man leaves his cell and is drawn on ManPos + step.
  void ManStep(Integer step);
  // Asks the game-over question; returns after a Yes (restarted), ends on a No.
  void GameOverAsk(Platform::GameOver why, std::string_view message);

  Platform& platform_;
  FumenTunes tunesRead_;  // the tune player's texts read (midiapi/musicplay.cpp)
  Cells Image1;
};

}  // namespace vandu
