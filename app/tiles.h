// The tile kinds: each tag the game writes, with the picture always drawn
// with it. The logic decides by tags; the pictures are what the player sees.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vandu {

// Picture number 0 means "no picture": the cell shows the black background.
inline constexpr std::int16_t kNoPicture = 0;

enum class Tile : std::uint8_t {
  Empty,
  Earth,
  BaseRoof,
  BaseWall,
  BaseFloor,
  DoorBlock,
  RCircle,
  Circle,
  Hash,
  BCircle,
  LSankaku,
  RSankaku,
  Man,
  Snake,
  StunnedSnake,
  Trap,
};

struct TileKind {
  Tile tile;
  std::string_view tag;
  std::int16_t picture;
  char code;  // one-character name used by board dumps and scripts
};

inline constexpr std::array<TileKind, 16> kTileKinds = {{
    {Tile::Empty, "", kNoPicture, '.'},
    {Tile::Earth, "X.BMP", 180, 'X'},
    {Tile::BaseRoof, "UBOX.BMP", 160, 'U'},
    {Tile::BaseWall, "Plus.BMP", 90, '+'},
    {Tile::BaseFloor, "TBOX.BMP", 150, 'T'},
    {Tile::DoorBlock, "box.bmp", 40, 'B'},
    {Tile::RCircle, "Rcircle.bmp", 100, 'R'},
    {Tile::Circle, "circle.bmp", 50, 'C'},
    {Tile::Hash, "#.bmp", 10, '#'},
    {Tile::BCircle, "Bcircle.bmp", 30, 'O'},
    {Tile::LSankaku, "Lsankaku.bmp", 70, '<'},
    {Tile::RSankaku, "Rsankaku.bmp", 120, '>'},
    {Tile::Man, "MAN.BMP", 80, 'M'},
    {Tile::Snake, "snake.bmp", 140, 'S'},
    {Tile::StunnedSnake, "@.bmp", 20, '@'},
    {Tile::Trap, "dot.bmp", 60, 'o'},
}};

constexpr const TileKind& TileKindOf(Tile tile) {
  return kTileKinds[static_cast<std::size_t>(tile)];
}

// Pictures drawn without a tag of their own (the eaten picture's jaws).
inline constexpr std::int16_t kPictureFallingDiagonal = 110;
inline constexpr std::int16_t kPictureRisingDiagonal = 130;
inline constexpr std::int16_t kPictureUpperRightTriangle = 170;

std::optional<Tile> TileFromCode(char code);
std::optional<Tile> TileFromTag(std::string_view tag);

}  // namespace vandu
