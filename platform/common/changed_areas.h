// Where two pictures of the board differ: the cells whose picture changed
// and the labels whose caption changed, as rectangles of the 640 x 400
// picture, so that a renderer puts only those on the screen.
#pragma once

#include <vector>

#include "app/board_view.h"
#include "platform/common/question_box.h"

namespace vandu {

std::vector<BoxRect> ChangedAreas(const BoardSnapshot& before, const BoardSnapshot& after);

}  // namespace vandu
