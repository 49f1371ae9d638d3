// The window's size on screens of any DPI, and the picture's factor in it.
// The program is per-monitor DPI-aware and grows by whole factors only, so
// the pixel art never blurs. It starts at the factor nearest the monitor's
// scale, halves up: 100 % and 125 % give 1, 150 % to 249 % give 2, 250 % to
// 349 % give 3 (nearest also as a ratio: at 150 % a factor of 2 is a third
// too large, a factor of 1 a third too small; at 125 % 1 is a fifth small
// and 2 far too large), and never larger than fits the monitor. A window
// resized, maximised or full screen shows the picture by the largest whole
// factor that fits, centred in black. The game keeps measuring in twips of
// its 640 x 400 picture: 15 per picture pixel, so its centring arithmetic
// holds at every factor.
#pragma once

#include <algorithm>
#include <cmath>

#include "app/board_view.h"
#include "app/layout.h"

namespace vandu {

inline constexpr int kBaseDpi = 96;

constexpr int WholeScaleFor(int dpi) {
  return std::max(1, (dpi + kBaseDpi / 2) / kBaseDpi);
}

// The largest whole factor at which the picture fits in `width` x `height`;
// 1 when even that does not fit.
constexpr int WholeFactorFitting(int width, int height) {
  return std::max(1, std::min(width / kPictureWidth, height / kPictureHeight));
}

// The starting factor: `wanted`, or the largest below it at which the picture
// and the window's frame (`frameW` x `frameH` pixels) fit the monitor's work
// area; at least 1.
constexpr int StartFactorFor(int wanted, int workW, int workH, int frameW, int frameH) {
  return std::max(1, std::min(wanted, WholeFactorFitting(workW - frameW, workH - frameH)));
}

// Screen pixels to the game's twips, and back (to the nearest pixel).
inline float TwipsOfPixels(int pixels, int scale) {
  return static_cast<float>(pixels) * kTwipsPerPixel / static_cast<float>(scale);
}
inline int PixelsOfTwips(float twips, int scale) {
  return static_cast<int>(std::lround(twips * static_cast<float>(scale) / kTwipsPerPixel));
}

}  // namespace vandu
