// New-game set-up and board clearing.
#include <array>

#include "app/frmvandu.h"

namespace vandu {

namespace {

constexpr Integer kManHome = 900;
constexpr Integer kFirstSnakes = 5;  // SnakeLast after set-up: snakes 0..5
constexpr int kEntryRow = 160;       // first cell of row 4
constexpr int kEntryFirstColumn = 6;
constexpr int kEntryColumns = 26;  // columns 6..31

struct BaseCentreCell {
  int index;
  Tile tile;
};

// Row 22, columns 14 to 26: the ornaments either side of the man's home.
constexpr std::array<BaseCentreCell, 13> kBaseCentre = {{
    {894, Tile::RCircle},
    {895, Tile::Circle},
    {896, Tile::Hash},
    {897, Tile::BCircle},
    {898, Tile::RCircle},
    {899, Tile::LSankaku},
    {900, Tile::Man},
    {901, Tile::RSankaku},
    {902, Tile::RCircle},
    {903, Tile::BCircle},
    {904, Tile::Hash},
    {905, Tile::Circle},
    {906, Tile::RCircle},
}};

}  // namespace

void frmvandu::Form_Load() {
  TickCount = 1;
  WarnDone = kFalse;
  TrapsOut = 0;
  ManPos = kManHome;
  Points = 0;
  SnakeLast = kFirstSnakes;
  for (int i = 0; i <= 9; ++i) {
    SnakePos[i] = 0;
    SnakeStun[i] = 0;
  }
  score.Caption = std::to_string(Points);
  hiscore.Caption = std::to_string(HiPoints);

  for (int i = 160; i <= 199; ++i) CellClear(i);
  for (int i = 200; i <= 999; ++i) TileDraw(i, Tile::Earth);
  for (int i = 840; i <= 879; ++i) TileDraw(i, Tile::BaseRoof);
  for (int i = 920; i <= 959; ++i) TileDraw(i, Tile::BaseFloor);
  for (int i = 880; i <= 919; ++i) TileDraw(i, Tile::BaseWall);
  // The base centre is the one place where all pictures go before the tags.
  for (const BaseCentreCell& c : kBaseCentre) PictureSet(c.index, TileKindOf(c.tile).picture);
  for (const BaseCentreCell& c : kBaseCentre) TagSet(c.index, c.tile);

  for (int row = 5; row <= 11; ++row) {
    CellClear(row * 40 + 3);
    CellClear(row * 40 + 36);
  }
  for (int column = 1; column <= 38; ++column) CellClear(480 + column);
  for (int row = 13; row <= 21; ++row) CellClear(row * 40 + 20);
  for (int k = 1; k <= 2; ++k) {
    TileDraw(857 + 2 * k, Tile::DoorBlock);
    TileDraw(121 + 39 * k, Tile::Earth);
  }

  platform_.Randomize();
  for (int k = 0; k <= SnakeLast; ++k) {
    int cell = 0;
    // Row 4 was cleared above, so a picture there is an earlier snake.
    do {
      const int column = kEntryFirstColumn + Int(kEntryColumns * platform_.Rnd());
      cell = kEntryRow + column;
    } while (HasPicture(cell));
    TileDraw(cell, Tile::Snake);
    SnakePos[k] = static_cast<Integer>(cell);
    TunePlay(kTuneSnakePlaced);
  }

  // Centre the whole window, top first; the halves in single precision.
  platform_.WindowTopSet(platform_.ScreenHeight() / 2.0f - platform_.WindowHeight() / 2.0f);
  platform_.WindowLeftSet(platform_.ScreenWidth() / 2.0f - platform_.WindowWidth() / 2.0f);
  platform_.KeyPreviewSet(true);
  labelmessege.Caption = kStartBanner;
  StartMode = kStartModeWaiting;
}

void frmvandu::BoardClear() {
  for (int i = 80; i <= 199; ++i) CellClear(i);
  for (int i = 200; i <= 999; ++i) CellClear(i);
}

}  // namespace vandu
