#include "platform/common/cell_mask.h"

namespace vandu {

namespace {

// The picture pixels [first, end) that the cell pixel `i` overlaps along one axis.
struct Span {
  int first, end;
};

Span FootprintOf(int i, int pictureSize) {
  return {i * pictureSize / kCellPixels, ((i + 1) * pictureSize + kCellPixels - 1) / kCellPixels};
}

bool AnyGreen(const PictureArt& art, Span xs, Span ys) {
  for (int y = ys.first; y < ys.end; ++y) {
    for (int x = xs.first; x < xs.end; ++x) {
      if (art.Green(x, y)) return true;
    }
  }
  return false;
}

}  // namespace

CellMask CellMaskOf(const PictureArt& art) {
  CellMask mask{};
  for (int y = 0; y < kCellPixels; ++y) {
    for (int x = 0; x < kCellPixels; ++x) {
      mask[y][x] = AnyGreen(art, FootprintOf(x, art.width), FootprintOf(y, art.height));
    }
  }
  return mask;
}

}  // namespace vandu
