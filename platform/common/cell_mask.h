// A tile picture reduced to the 16 x 16 pixels of its board cell.
#pragma once

#include <array>

#include "app/board_view.h"
#include "res/pictures.h"

namespace vandu {

using CellMask = std::array<std::array<bool, kCellPixels>, kCellPixels>;  // [y][x], true = green

// Each cell pixel is green when any picture pixel under its footprint is:
// shrinking 20 (or 18) pixels to 16 then never drops a 1-pixel line, at the
// price of closing some 1-pixel gaps between lines.
CellMask CellMaskOf(const PictureArt& art);

}  // namespace vandu
