/*
 * Draws the window into an RGBA buffer in memory, from back to front, and only when the snapshot
 * of board and box differs from the one drawn last. Cells overwrite what lies behind them, while
 * texts are blended in through coverage masks that the page rasterises once and a cache keeps for
 * later pictures. Compose drives it all; its caller puts the buffer on the canvas when it returns
 * true.
 */
#include "platform/web/web_picture.h"

#include <algorithm>

#include "platform/web/page_bridge.h"
#include "res/pictures.h"

namespace vandu {

namespace {

constexpr int kBytesPerPixel = 4;
// The masks of the texts drawn in the latest picture are kept; past this
// many, the cache is emptied (a score's every value would otherwise stay).
constexpr std::size_t kMostMasks = 64;

// Takes 0xRRGGBB, so 0x00FF00 is stored as 0, 255, 0, and makes the pixel opaque.
void PixelSet(std::uint8_t* p, std::uint32_t rgb) {
  p[0] = rgb >> 16 & 0xFF;
  p[1] = rgb >> 8 & 0xFF;
  p[2] = rgb & 0xFF;
  p[3] = 0xFF;
}

}  // namespace

WebPicture::WebPicture() : rgba_(kPictureWidth * kPictureHeight * kBytesPerPixel) {
  // The face has to be set before any text is measured or drawn, as cached masks are not redone
  // for another face.
  page::FontFaceSet(kFontFace);
  for (int number = 10; number <= 180; number += 10) {
    // Numbers without art get no entry, and CellsDraw then leaves their cells untouched.
    if (const PictureArt* art = PictureArtFor(number)) cells_[number] = CellMaskOf(*art);
  }
}

// Measures at the same pixel size that Compose draws with, so the layout fits the drawn texts.
QuestionLayout WebPicture::LayoutFor(const QuestionBox& box) {
  std::vector<int> widths;
  for (const std::string& line : box.Lines())
    widths.push_back(page::TextWidth(line, kBoxFontPixels));
  return QuestionLayoutFor(page::TextWidth(box.Title(), kBoxFontPixels), widths,
                           page::LineHeight(kBoxFontPixels));
}

bool WebPicture::Compose(const BoardView& view, const QuestionBox* box) {
  WindowShown now = WindowShownOf(view, box);
  if (shown_ && *shown_ == now) return false;
  const BoardSnapshot& board = now.board;
  // Emptied only here, before drawing starts: 64 masks stay, 65 are dropped. One picture may push
  // the cache past the limit until the next one.
  if (masks_.size() > kMostMasks) masks_.clear();

  Fill({0, 0, kPictureWidth, kPictureHeight}, kRgbBlack);
  for (const Layer& layer : kBackToFront) {
    if (!layer.isLabel) {
      CellsDraw(board, layer.firstCell, layer.lastCell);
      continue;
    }
    const LabelBox& label = LabelBoxOf(layer.label);
    // Numbers and texts alike start at the box's left edge.
    TextDraw(board.Caption(layer.label), LabelFontPixels(label), PixelsOf(label.left),
             PixelsOf(label.top), PixelsOf(label.width), PixelsOf(label.height), kRgbGreen);
  }
  if (box) {
    const int lineHeight = page::LineHeight(kBoxFontPixels);
    const BoxPicture picture = BoxPictureOf(*box, [&](const std::string& text) {
      return TextSize{page::TextWidth(text, kBoxFontPixels), lineHeight};
    });
    for (const BoxFill& fill : picture.fills) Fill(fill.rect, fill.rgb);
    for (const BoxText& text : picture.texts) {
      // TextMask cuts the text to its box; the extra pixel leaves room at the right edge.
      TextDraw(text.text, kBoxFontPixels, text.x, text.y,
               page::TextWidth(text.text, kBoxFontPixels) + 1, lineHeight, text.rgb);
    }
  }
  // Moved last, because `board` refers into `now` while the layers are drawn.
  shown_ = std::move(now);
  return true;
}

// Draws cells `first` to `last` inclusive, without clipping. Unset mask pixels are painted black,
// which is how a cell hides a label behind it.
void WebPicture::CellsDraw(const BoardSnapshot& board, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const auto found = cells_.find(board.PictureAt(i));
    if (found == cells_.end()) continue;  // no picture: what lies behind shows
    const int left = CellColumn(i) * kCellPixels, top = CellRow(i) * kCellPixels;
    for (int y = 0; y < kCellPixels; ++y) {
      std::uint8_t* p = &rgba_[((top + y) * kPictureWidth + left) * kBytesPerPixel];
      for (int x = 0; x < kCellPixels; ++x, p += kBytesPerPixel) {
        PixelSet(p, found->second[y][x] ? kRgbGreen : kRgbBlack);
      }
    }
  }
}

// Clips to the picture: x = -5 with w = 20 fills columns 0 to 14, and a rectangle wholly outside
// fills nothing.
void WebPicture::Fill(const BoxRect& r, std::uint32_t rgb) {
  const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, kPictureWidth);
  const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, kPictureHeight);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      PixelSet(&rgba_[(y * kPictureWidth + x) * kBytesPerPixel], rgb);
    }
  }
}

const WebPicture::Mask& WebPicture::MaskFor(const std::string& text, int px, int w, int h) {
  // The box size is part of the key because the coverage is cut to it. The returned reference
  // survives later insertions, as map nodes do not move, but not a clear.
  MaskKey key{text, px, w, h};
  auto found = masks_.find(key);
  if (found == masks_.end()) {
    Mask mask{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
    page::TextMask(text, px, w, h, mask.coverage.data());
    found = masks_.emplace(std::move(key), std::move(mask)).first;
  }
  return found->second;
}

void WebPicture::TextDraw(const std::string& text, int px, int x, int y, int w, int h,
                          std::uint32_t rgb) {
  if (text.empty() || w <= 0 || h <= 0) return;
  const Mask& mask = MaskFor(text, px, w, h);
  const int channel[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                          static_cast<int>(rgb & 0xFF)};
  for (int my = 0; my < mask.h; ++my) {
    const int py = y + my;
    if (py < 0 || py >= kPictureHeight) continue;
    for (int mx = 0; mx < mask.w; ++mx) {
      const int px2 = x + mx;
      const int a = mask.coverage[my * mask.w + mx];
      if (a == 0 || px2 < 0 || px2 >= kPictureWidth) continue;
      std::uint8_t* p = &rgba_[(py * kPictureWidth + px2) * kBytesPerPixel];
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>((channel[c] * a + p[c] * (255 - a) + 127) / 255);
    }
  }
}

}  // namespace vandu
