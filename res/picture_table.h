// The art tables written by embed_pictures.cmake at build time.
#pragma once

#include <array>

#include "res/pictures.h"

namespace vandu {

inline constexpr int kTilePictureCount = 18;

extern const std::array<PictureArt, kTilePictureCount> kTilePictureArt;  // by ascending number
extern const PictureArt kIconArt;

}  // namespace vandu
