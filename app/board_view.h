// What a renderer may read of the window: the cells' pictures, the labels'
// captions, their boxes and the order they are drawn in. Renderers take a
// BoardView, never the window object itself, so they cannot change the game.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/layout.h"

namespace vandu {

class frmvandu;

// The window's picture at its faithful size.
inline constexpr int kPictureWidth = kClientWidthTwips / kTwipsPerPixel;    // 640
inline constexpr int kPictureHeight = kClientHeightTwips / kTwipsPerPixel;  // 400
inline constexpr int kCellPixels = kCellTwips / kTwipsPerPixel;             // 16

constexpr int PixelsOf(int twips) {
  return twips / kTwipsPerPixel;
}
// A label's font size in pixels at 96 pixels per inch.
inline int LabelFontPixels(const LabelBox& box) {
  return static_cast<int>(std::lround(box.points * 96.0 / 72.0));
}

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kRgbBlack = 0x000000;
inline constexpr std::uint32_t kRgbGreen = 0x00FF00;  // the pictures and the labels' text

// Everything the window shows of the game at one moment; two equal
// snapshots look the same, so a renderer draws only when they differ.
struct BoardSnapshot {
  std::array<std::int16_t, kCellCount> pictures{};  // by index - kFirstCell; kNoPicture for none
  std::array<std::string, kLabelBoxes.size()> captions;  // in kLabelBoxes order

  std::int16_t PictureAt(int index) const { return pictures[index - kFirstCell]; }
  const std::string& Caption(LabelId id) const { return captions[static_cast<std::size_t>(id)]; }
  bool operator==(const BoardSnapshot&) const = default;
};

class BoardView {
 public:
  explicit BoardView(const frmvandu& form) : form_(form) {}

  std::int16_t PictureAt(int index) const;  // kNoPicture when the cell shows none
  const std::string& Caption(LabelId id) const;
  BoardSnapshot Snapshot() const;

 private:
  const frmvandu& form_;
};

}  // namespace vandu
