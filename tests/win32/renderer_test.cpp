// The GDI renderer composing the window's picture: every cell as its scaled
// mask, the labels in green only and inside their boxes, the back-to-front
// order (a picture in row 2 covers the banner), and no work when nothing changed;
// put on a window of any size by the largest whole factor, centred in black.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/frmvandu.h"
#include "platform/common/cell_mask.h"
#include "platform/win32/gdi_renderer.h"
#include "res/pictures.h"
#include "tests/win32/screen_platform.h"

namespace vandu {
namespace {

class GdiRendering : public ::testing::Test {
 protected:
  void SetUp() override { form_.Form_Load(); }

  std::uint32_t At(int x, int y) const { return painter_.Pixels()[y * kPictureWidth + x]; }
  // An empty cell keeps the all-false mask and must be black throughout. Any other number must
  // have art, because the pointer is used unchecked.
  bool CellShows(int cell, int picture) const {
    CellMask mask{};
    if (picture != kNoPicture) mask = CellMaskOf(*PictureArtFor(picture));
    for (int y = 0; y < kCellPixels; ++y) {
      for (int x = 0; x < kCellPixels; ++x) {
        const std::uint32_t want = mask[y][x] ? kRgbGreen : kRgbBlack;
        if (At(CellColumn(cell) * kCellPixels + x, CellRow(cell) * kCellPixels + y) != want)
          return false;
      }
    }
    return true;
  }
  // The right and bottom edges are excluded, so x from 96 to 416 covers 320 columns.
  int GreenIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += At(x, y) == kRgbGreen;
    }
    return n;
  }

  // The order matters: form_ is built on screen_, so screen_ must be declared before it and
  // outlive it.
  ScreenPlatform screen_;
  frmvandu form_{screen_};
  GdiRenderer painter_;
};

// Twenty cells of 16 pixels, the same 320 pixels that the banner checks below count from x 96 to
// 416.
bool InBannerRow(int cell) {
  return cell >= 86 && cell <= 105;
}

TEST_F(GdiRendering, EveryCellShowsItsPictureScaled) {
  ASSERT_TRUE(painter_.Update(BoardView(form_)));
  for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
    if (InBannerRow(cell) && !form_.HasPicture(cell)) continue;  // the banner shows there
    EXPECT_TRUE(CellShows(cell, form_.CellAt(cell).Picture)) << "cell " << cell;
  }
}

TEST_F(GdiRendering, LabelsAreGreenInsideTheirBoxes) {
  ASSERT_TRUE(painter_.Update(BoardView(form_)));
  for (int y = 0; y < 3 * kCellPixels; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const std::uint32_t p = At(x, y);
      // Stops at the first wrong pixel rather than reporting thousands. A blended edge colour from
      // smoothed text would fail here.
      ASSERT_TRUE(p == kRgbGreen || p == kRgbBlack) << x << "," << y << ": " << std::hex << p;
    }
  }
  for (const LabelBox& box : kLabelBoxes) {
    const int x0 = PixelsOf(box.left), y0 = PixelsOf(box.top);
    const int x1 = PixelsOf(box.left + box.width), y1 = PixelsOf(box.top + box.height);
    EXPECT_GT(GreenIn(x0, y0, x1, y1), 0) << box.name;
  }
  // Left of the labels, between hiscore and Label2, and right of Label2: black.
  EXPECT_EQ(GreenIn(0, 0, 96, 3 * kCellPixels), 0);
  EXPECT_EQ(GreenIn(480, 0, 488, 2 * kCellPixels), 0);
  EXPECT_EQ(GreenIn(496, 0, kPictureWidth, 2 * kCellPixels), 0);
}

TEST_F(GdiRendering, APictureInRowTwoCoversTheBanner) {
  ASSERT_TRUE(painter_.Update(BoardView(form_)));
  const int bannerBefore = GreenIn(96, 32, 416, 48);
  ASSERT_GT(bannerBefore, 0);
  const int under = 96;  // a cell under the banner's text
  // The cell must show some of the banner first, or covering it would prove nothing.
  ASSERT_GT(GreenIn(CellColumn(under) * 16, 32, CellColumn(under) * 16 + 16, 48), 0);
  form_.TileDraw(under, Tile::Earth);
  ASSERT_TRUE(painter_.Update(BoardView(form_)));
  EXPECT_TRUE(CellShows(under, 180));
  form_.CellClear(under);
  ASSERT_TRUE(painter_.Update(BoardView(form_)));
  // Clearing the cell must bring back the banner's pixels, not leave a black hole.
  EXPECT_EQ(GreenIn(96, 32, 416, 48), bannerBefore);
}

TEST_F(GdiRendering, ComposesOnlyWhenTheBoardChanged) {
  EXPECT_TRUE(painter_.Update(BoardView(form_)));
  // The view is built anew but shows the same board, so the comparison must go by content.
  EXPECT_FALSE(painter_.Update(BoardView(form_)));
  form_.Form_KeyDown(38, 0);  // the first key takes the banner away
  EXPECT_TRUE(painter_.Update(BoardView(form_)));
  EXPECT_EQ(GreenIn(96, 32, 416, 48), 0);
}

// A client area of `width` x `height` that starts out white.
struct ClientArea {
  ClientArea(int width, int height) : width(width), height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel (x, y) is at y * width + x; 32-bit rows
    // need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<std::uint32_t*>(bits);
    old = SelectObject(dc, bitmap);
    // White is neither of the picture's colours, so any pixel that Present leaves untouched counts
    // as wrong, in the border too.
    std::fill(pixels, pixels + width * height, 0xFFFFFFu);
  }
  ~ClientArea() {
    // A bitmap must not be deleted while selected into a device context, so the old object goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  // Points into the bitmap's own memory, which goes with DeleteObject and is not freed separately.
  std::uint32_t* pixels = nullptr;
};

struct PresentCase {
  int width, height, factor;
};

// Adds the size parameter to the same fixture, so the form is loaded and the painter is new for
// each size.
class GdiPresenting : public GdiRendering, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(GdiPresenting, LargestWholeFactorCentredInBlack) {
  ASSERT_TRUE(painter_.Update(BoardView(form_)));
  const PresentCase c = GetParam();
  ClientArea area(c.width, c.height);
  painter_.Present(area.dc, c.width, c.height);
  // GDI may batch its drawing calls; they must be finished before the bitmap's memory is read
  // directly.
  GdiFlush();
  // For 1300 x 850 at factor 2 the picture takes 1280 x 800, so left is 10 and top is 25.
  const int left = (c.width - kPictureWidth * c.factor) / 2;
  const int top = (c.height - kPictureHeight * c.factor) / 2;
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const int px = x - left, py = y - top;
      const bool inside =
          px >= 0 && py >= 0 && px < kPictureWidth * c.factor && py < kPictureHeight * c.factor;
      // Each picture pixel becomes a factor by factor block: at factor 2, px 2 and 3 both come
      // from column 1. At is called only inside the picture, where its index is valid.
      const std::uint32_t want = inside ? At(px / c.factor, py / c.factor) : kRgbBlack;
      // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is masked off. Counting
      // gives one failure per size instead of one per pixel.
      wrong += (area.pixels[y * c.width + x] & 0xFFFFFF) != want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// 1000 x 900 has the height for factor 2 but not the width, so it stays at 1; 1280 x 1024 fills
// the width exactly and leaves bars of 112 pixels above and below.
INSTANTIATE_TEST_SUITE_P(Sizes, GdiPresenting,
                         ::testing::Values(PresentCase{640, 400, 1}, PresentCase{1000, 900, 1},
                                           PresentCase{1300, 850, 2}, PresentCase{1280, 1024, 2},
                                           PresentCase{1920, 1200, 3}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so no two cases can share a size.
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vandu
