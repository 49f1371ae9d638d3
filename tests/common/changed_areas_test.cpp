// The areas a renderer redraws: a changed cell's square, a changed caption's
// label box, nothing for an unchanged board.
#include "platform/common/changed_areas.h"

#include <gtest/gtest.h>

#include "app/tiles.h"

namespace vandu {
namespace {

bool operator==(const BoxRect& a, const BoxRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(ChangedAreas, TheCellsAndLabelsThatChanged) {
  BoardSnapshot before;
  before.pictures.fill(kNoPicture);
  EXPECT_TRUE(ChangedAreas(before, before).empty());
  BoardSnapshot after = before;
  after.pictures[100 - kFirstCell] = 3;  // row 2, column 20 of 40
  after.pictures[999 - kFirstCell] = 1;  // the last cell
  after.captions[static_cast<std::size_t>(LabelId::score)] = "10";
  const std::vector<BoxRect> areas = ChangedAreas(before, after);
  ASSERT_EQ(areas.size(), 3U);
  EXPECT_TRUE((areas[0] == BoxRect{CellColumn(100) * 16, CellRow(100) * 16, 16, 16}));
  EXPECT_TRUE((areas[1] == BoxRect{CellColumn(999) * 16, CellRow(999) * 16, 16, 16}));
  EXPECT_TRUE((areas[2] == BoxRect{416, 16, 64, 16}));  // score: 6240, 240, 960 x 240 twips
}

}  // namespace
}  // namespace vandu
