// The window on screens of more than 96 pixels per inch. The program is
// DPI-aware and grows by whole factors only: at 192 DPI every picture pixel
// is a square of 2 x 2, at 144 DPI it stays 1 x 1, so the pixel art never
// blurs. The game keeps measuring in twips of its 640 x 400 picture: 15 per
// picture pixel, so its centring arithmetic holds at every factor.
#pragma once

#include <algorithm>
#include <cmath>

#include "app/layout.h"

namespace vandu {

inline constexpr int kBaseDpi = 96;

constexpr int WholeScaleFor(int dpi) {
  return std::max(1, dpi / kBaseDpi);
}

// Screen pixels to the game's twips, and back (to the nearest pixel).
inline float TwipsOfPixels(int pixels, int scale) {
  return static_cast<float>(pixels) * kTwipsPerPixel / static_cast<float>(scale);
}
inline int PixelsOfTwips(float twips, int scale) {
  return static_cast<int>(std::lround(twips * static_cast<float>(scale) / kTwipsPerPixel));
}

}  // namespace vandu
