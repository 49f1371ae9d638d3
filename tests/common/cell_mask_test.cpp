// Shrinking the tile pictures into their 16 x 16 cells.
#include "platform/common/cell_mask.h"

#include <gtest/gtest.h>

namespace vandu {
namespace {

// Scales a picture coordinate to a cell coordinate, rounding down. Any i below size lands below
// kCellPixels: in a picture 32 pixels wide, pixel 31 gives 31 * 16 / 32 = 15.
int Span(int i, int size) {
  return i * kCellPixels / size;
}

TEST(CellMask, EveryGreenPixelOfEveryPictureStaysVisible) {
  for (int number = 10; number <= 180; number += 10) {
    const PictureArt* art = PictureArtFor(number);
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(art, nullptr) << number;
    const CellMask mask = CellMaskOf(*art);
    for (int y = 0; y < art->height; ++y) {
      for (int x = 0; x < art->width; ++x) {
        // The cell pixel onto which the picture pixel's top left corner falls.
        if (art->Green(x, y)) {
          // The mask is indexed row first, while Green takes x first.
          EXPECT_TRUE(mask[Span(y, art->height)][Span(x, art->width)])
              << "picture " << number << " pixel " << x << "," << y;
        }
      }
    }
  }
}

// The converse of the test above: a mask that was green all over would pass that one but fail
// here.
TEST(CellMask, BlackStaysBlackWhereThePictureHasNoGreen) {
  for (int number = 10; number <= 180; number += 10) {
    const PictureArt* art = PictureArtFor(number);
    const CellMask mask = CellMaskOf(*art);
    for (int cy = 0; cy < kCellPixels; ++cy) {
      for (int cx = 0; cx < kCellPixels; ++cx) {
        if (!mask[cy][cx]) continue;
        // Some picture pixel overlapping this cell pixel is green.
        bool found = false;
        for (int y = 0; y < art->height && !found; ++y) {
          for (int x = 0; x < art->width && !found; ++x) {
            // Overlap is tested by cross-multiplying, which avoids rounding, and strictly, so
            // pixels that only share an edge do not count. With a width of 32 and cx = 3, x * 16 <
            // 128 and (x + 1) * 16 > 96 leave x = 6 and 7.
            const bool overlapsX =
                x * kCellPixels < (cx + 1) * art->width && (x + 1) * kCellPixels > cx * art->width;
            const bool overlapsY = y * kCellPixels < (cy + 1) * art->height &&
                                   (y + 1) * kCellPixels > cy * art->height;
            found = overlapsX && overlapsY && art->Green(x, y);
          }
        }
        EXPECT_TRUE(found) << "picture " << number << " cell pixel " << cx << "," << cy;
      }
    }
  }
}

int GreenCount(const CellMask& mask, int y) {
  int n = 0;
  for (bool g : mask[y]) n += g;
  return n;
}

TEST(CellMask, HalvesAndBlockFillTheirShareOfTheCell) {
  const CellMask block = CellMaskOf(*PictureArtFor(40));
  const CellMask upper = CellMaskOf(*PictureArtFor(150));
  const CellMask lower = CellMaskOf(*PictureArtFor(160));
  for (int y = 0; y < kCellPixels; ++y) {
    EXPECT_EQ(GreenCount(block, y), kCellPixels);
    EXPECT_EQ(GreenCount(upper, y), y < 8 ? kCellPixels : 0) << "row " << y;
    EXPECT_EQ(GreenCount(lower, y), y >= 8 ? kCellPixels : 0) << "row " << y;
  }
}

TEST(CellMask, HollowSquareKeepsItsHole) {
  const CellMask square = CellMaskOf(*PictureArtFor(30));
  // The outline runs round the cell's middle, which stays black.
  EXPECT_FALSE(square[8][8]);
  // Row 8 crosses the left and right sides; column 8, below, crosses the top and bottom.
  EXPECT_TRUE(square[8][3]);
  EXPECT_TRUE(square[8][12]);
  EXPECT_TRUE(square[2][8]);
  EXPECT_TRUE(square[12][8]);
  EXPECT_FALSE(square[0][0]);
}

}  // namespace
}  // namespace vandu
