// The window's fixed layout: board geometry, the six labels' boxes and the
// front-to-back order in which cells and labels are drawn. Positions are in
// twips (15 per pixel at the faithful size).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vandu {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kClientWidthTwips = 9600;   // 640 pixels
inline constexpr int kClientHeightTwips = 6000;  // 400 pixels
inline constexpr int kCellTwips = 240;           // 16 pixels
inline constexpr int kColumns = 40;
inline constexpr int kRows = 25;
inline constexpr int kFirstBoardRow = 2;

inline constexpr std::int16_t kFirstCell = 80;
inline constexpr std::int16_t kLastCell = 999;
inline constexpr int kCellCount = kLastCell - kFirstCell + 1;  // 920

constexpr bool IsBoardCell(int index) {
  return index >= kFirstCell && index <= kLastCell;
}
constexpr int CellRow(int index) {
  return index / kColumns;
}
constexpr int CellColumn(int index) {
  return index % kColumns;
}

inline constexpr std::string_view kWindowCaption = "VANDU";
inline constexpr std::string_view kFontFace = "ＭＳ ゴシック";

enum class LabelId : std::uint8_t { Label1, hiscore, Label2, Label3, score, labelmessege };

struct LabelBox {
  LabelId id;
  std::string_view name;
  int left, top, width, height;  // twips
  double points;                 // font size
};

inline constexpr std::array<LabelBox, 6> kLabelBoxes = {{
    {LabelId::Label1, "Label1", 1440, 0, 4800, 240, 13.5},
    {LabelId::hiscore, "hiscore", 6240, 0, 960, 240, 12.0},
    {LabelId::Label2, "Label2", 7320, 0, 120, 240, 12.0},
    {LabelId::Label3, "Label3", 1440, 240, 4800, 240, 13.5},
    {LabelId::score, "score", 6240, 240, 960, 240, 12.0},
    {LabelId::labelmessege, "labelmessege", 1440, 480, 4800, 240, 13.5},
}};

constexpr const LabelBox& LabelBoxOf(LabelId id) {
  return kLabelBoxes[static_cast<std::size_t>(id)];
}

// One layer of the window: either a label or a run of cells.
struct Layer {
  bool isLabel;
  LabelId label;
  std::int16_t firstCell, lastCell;
};

constexpr Layer CellLayer(std::int16_t first, std::int16_t last) {
  return {false, LabelId::Label1, first, last};
}
constexpr Layer LabelLayer(LabelId id) {
  return {true, id, 0, -1};
}

// Back to front: paint in this order and later layers cover earlier ones.
inline constexpr std::array<Layer, 9> kBackToFront = {{
    CellLayer(200, 999),
    LabelLayer(LabelId::Label1),
    LabelLayer(LabelId::Label2),
    LabelLayer(LabelId::Label3),
    LabelLayer(LabelId::hiscore),
    LabelLayer(LabelId::score),
    CellLayer(160, 199),
    LabelLayer(LabelId::labelmessege),
    CellLayer(80, 159),
}};

}  // namespace vandu
