/*
 * Compares two snapshots cell by cell, then caption by caption, and collects a pixel rectangle for
 * each difference. Equal snapshots give an empty list, and neighbouring changed cells stay
 * separate rectangles, not merged into one.
 */
#include "platform/common/changed_areas.h"

namespace vandu {

std::vector<BoxRect> ChangedAreas(const BoardSnapshot& before, const BoardSnapshot& after) {
  std::vector<BoxRect> areas;
  for (int i = kFirstCell; i <= kLastCell; ++i) {
    if (before.PictureAt(i) == after.PictureAt(i)) continue;
    areas.push_back(
        {CellColumn(i) * kCellPixels, CellRow(i) * kCellPixels, kCellPixels, kCellPixels});
  }
  // A caption is drawn cut to its label's box.
  for (const LabelBox& box : kLabelBoxes) {
    if (before.Caption(box.id) == after.Caption(box.id)) continue;
    areas.push_back(
        {PixelsOf(box.left), PixelsOf(box.top), PixelsOf(box.width), PixelsOf(box.height)});
  }
  return areas;
}

}  // namespace vandu
