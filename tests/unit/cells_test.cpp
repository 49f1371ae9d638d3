// The window and its cells: what a new window holds, the two cell operations,
// the tile kinds they draw, what an index off the board reads as, and where
// a set-up puts the window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/frmvandu.h"
#include "platform/sim/sim_platform.h"

namespace vandu {
namespace {

class CellsTest : public ::testing::Test {
 protected:
  std::ostringstream trace_;
  SimPlatform platform_{trace_};
  frmvandu form_{platform_};
  FormState& state_ = StateOf(form_);

  // Every cell of the board as picture and tag, to compare whole boards.
  std::vector<std::pair<Integer, std::string>> Board() const {
    std::vector<std::pair<Integer, std::string>> cells;
    for (int index = 80; index <= 999; ++index) {
      cells.emplace_back(form_.CellAt(index).Picture, form_.Tag(index));
    }
    return cells;
  }
};

TEST_F(CellsTest, NewWindowHasEveryCellEmpty) {
  for (int index = 80; index <= 999; ++index) {
    EXPECT_FALSE(form_.HasPicture(index)) << index;
    EXPECT_EQ(form_.Tag(index), "") << index;
  }
}

TEST_F(CellsTest, NewWindowShowsTheLabelsAsDesigned) {
  EXPECT_EQ(state_.Label1.Caption, "*** VANDU ***   < HI =");
  EXPECT_EQ(state_.hiscore.Caption, "0");
  EXPECT_EQ(state_.Label2.Caption, ">");
  EXPECT_EQ(state_.Label3.Caption, "                            SCORE");
  EXPECT_EQ(state_.score.Caption, "0");
  EXPECT_EQ(state_.labelmessege.Caption, "");
}

struct TileCase {
  Tile tile;
  Integer picture;
  const char* tag;
};

// Every tile kind with the picture and tag a draw must write.
const TileCase kTileCases[] = {
    {Tile::Earth, 180, "X.BMP"},           {Tile::BaseRoof, 160, "UBOX.BMP"},
    {Tile::BaseWall, 90, "Plus.BMP"},      {Tile::BaseFloor, 150, "TBOX.BMP"},
    {Tile::DoorBlock, 40, "box.bmp"},      {Tile::RCircle, 100, "Rcircle.bmp"},
    {Tile::Circle, 50, "circle.bmp"},      {Tile::Hash, 10, "#.bmp"},
    {Tile::BCircle, 30, "Bcircle.bmp"},    {Tile::LSankaku, 70, "Lsankaku.bmp"},
    {Tile::RSankaku, 120, "Rsankaku.bmp"}, {Tile::Man, 80, "MAN.BMP"},
    {Tile::Snake, 140, "snake.bmp"},       {Tile::StunnedSnake, 20, "@.bmp"},
    {Tile::Trap, 60, "dot.bmp"},
};

TEST_F(CellsTest, DrawWritesPictureAndTagOfTheKindAndClearRemovesBoth) {
  for (const TileCase& c : kTileCases) {
    form_.TileDraw(500, c.tile);
    EXPECT_EQ(form_.CellAt(500).Picture, c.picture) << c.tag;
    EXPECT_EQ(form_.Tag(500), c.tag);
    EXPECT_EQ(TileFromTag(c.tag), c.tile) << c.tag;
    form_.CellClear(500);
    EXPECT_FALSE(form_.HasPicture(500)) << c.tag;
    EXPECT_EQ(form_.Tag(500), "") << c.tag;
  }
}

TEST_F(CellsTest, OperationsTouchOnlyTheirOwnCell) {
  form_.TileDraw(80, Tile::Earth);
  form_.TileDraw(999, Tile::Snake);
  EXPECT_EQ(form_.Tag(80), "X.BMP");
  EXPECT_EQ(form_.Tag(999), "snake.bmp");
  EXPECT_EQ(form_.Tag(81), "");
  EXPECT_EQ(form_.Tag(998), "");
  form_.CellClear(999);
  EXPECT_EQ(form_.Tag(80), "X.BMP");
  EXPECT_EQ(form_.Tag(999), "");
}

TEST_F(CellsTest, TagsDifferingOnlyInCaseAreNoKind) {
  EXPECT_EQ(TileFromTag("x.bmp"), std::nullopt);
  EXPECT_EQ(TileFromTag("Man.bmp"), std::nullopt);
  EXPECT_EQ(TileFromTag("SNAKE.BMP"), std::nullopt);
  EXPECT_EQ(TileFromTag("Dot.bmp"), std::nullopt);
}

// Indices just outside the board, far outside it, and the 16-bit extremes.
const int kOffBoard[] = {79, 1000, 0, -1, 40, 1039, 32767, -32768};

TEST_F(CellsTest, OffBoardIndexReadsAsSolidAndTakesNoDrawing) {
  form_.TileDraw(80, Tile::Man);
  form_.TileDraw(999, Tile::Earth);
  const auto before = Board();
  for (int index : kOffBoard) {
    const std::string& tag = form_.Tag(index);
    for (const char* compared : {"", "X.BMP", "MAN.BMP", "snake.bmp", "@.bmp", "dot.bmp"}) {
      EXPECT_NE(tag, compared) << index;
    }
    EXPECT_FALSE(form_.HasPicture(index)) << index;
    form_.TileDraw(index, Tile::Trap);
    EXPECT_NE(form_.Tag(index), "dot.bmp") << index;
    form_.CellClear(index);
    EXPECT_NE(form_.Tag(index), "") << index;
  }
  EXPECT_EQ(Board(), before);
}

TEST_F(CellsTest, SetUpCentresTheWindowAndPreviewsKeys) {
  EXPECT_FALSE(platform_.KeyPreview());
  form_.Form_Load();
  // A 1920 x 1080 pixel screen at 15 twips a pixel, a 9600 x 6000 twip window.
  EXPECT_EQ(platform_.WindowTop(), 16200.0f / 2 - 6000.0f / 2);
  EXPECT_EQ(platform_.WindowLeft(), 28800.0f / 2 - 9600.0f / 2);
  EXPECT_TRUE(platform_.KeyPreview());
}

}  // namespace
}  // namespace vandu
