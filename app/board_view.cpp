/*
 * Forwards each read to the window object and copies the same reads into a snapshot, which stays
 * as it was while the game goes on.
 */
#include "app/board_view.h"

#include "app/frmvandu.h"

namespace vandu {

std::int16_t BoardView::PictureAt(int index) const {
  return form_.PictureAt(index);
}

const std::string& BoardView::Caption(LabelId id) const {
  return form_.LabelOf(id).Caption;
}

BoardSnapshot BoardView::Snapshot() const {
  BoardSnapshot s;
  // Cell 80 fills slot 0 and cell 999 slot 919.
  for (int i = kFirstCell; i <= kLastCell; ++i) s.pictures[i - kFirstCell] = PictureAt(i);
  for (const LabelBox& box : kLabelBoxes)
    s.captions[static_cast<std::size_t>(box.id)] = Caption(box.id);
  return s;
}

}  // namespace vandu
