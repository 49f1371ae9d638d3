// The eaten picture: a big snake head whose jaws close over the man's cell,
// drawn as pictures only, in two frames.
#pragma once

#include <array>
#include <cstdint>

#include "app/tiles.h"

namespace vandu {

// A frame that leaves a cell as it is.
inline constexpr std::int16_t kJawUntouched = -1;

struct JawCell {
  int offset;  // from the man's cell
  std::int16_t frame1, frame2;
};

namespace jaw {
inline constexpr std::int16_t kCleared = kNoPicture;
inline constexpr std::int16_t kEye = 30;    // hollow square
inline constexpr std::int16_t kSnout = 40;  // solid block
inline constexpr std::int16_t kLowerTooth = 120;
inline constexpr std::int16_t kUpperTooth = kPictureUpperRightTriangle;
}  // namespace jaw

// Frame 1 with the jaws open over the man, frame 2 shut.
inline constexpr std::array<JawCell, 12> kJaws = {{
    {-81, jaw::kEye, jaw::kCleared},
    {-80, jaw::kEye, jaw::kCleared},
    {-41, jaw::kUpperTooth, jaw::kEye},
    {-40, jaw::kUpperTooth, jaw::kEye},
    {-39, kPictureFallingDiagonal, jaw::kCleared},
    {-1, jaw::kCleared, jaw::kUpperTooth},
    {0, kJawUntouched, jaw::kUpperTooth},
    {1, jaw::kCleared, kPictureFallingDiagonal},
    {2, jaw::kSnout, jaw::kSnout},
    {39, jaw::kLowerTooth, jaw::kLowerTooth},
    {40, jaw::kLowerTooth, jaw::kLowerTooth},
    {41, kPictureRisingDiagonal, kPictureRisingDiagonal},
}};

}  // namespace vandu
