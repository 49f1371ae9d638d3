#include "app/frmvandu.h"

#include <algorithm>
#include <limits>

namespace vandu {

namespace {

// What an index off the board reads as: no picture and a tag that none of
// the rules compares with, so nothing steps, falls or drops into it.
const std::string& OffBoardTag() {
  static const std::string tag = "(off board)";
  return tag;
}

// Each tile kind's tag as text, once, so that a tag is read without a copy.
const std::string& TagText(Tile tile) {
  static const std::array<std::string, kTileKinds.size()> texts = [] {
    std::array<std::string, kTileKinds.size()> t;
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = kTileKinds[i].tag;
    return t;
  }();
  return texts[static_cast<std::size_t>(tile)];
}

}  // namespace

frmvandu::frmvandu(Platform& platform) : platform_(platform) {
  Image1.picture.fill(kNoPicture);
  Image1.tile.fill(Tile::Empty);
  Label1.Caption = "*** VANDU ***   < HI =";
  hiscore.Caption = "0";
  Label2.Caption = ">";
  Label3.Caption = std::string(28, ' ') + "SCORE";
  score.Caption = "0";
}

const std::string& frmvandu::Tag(int index) const {
  if (!IsBoardCell(index)) return OffBoardTag();
  return TagText(Image1.tile[CellSlot(index)]);
}

Integer frmvandu::PictureAt(int index) const {
  if (!IsBoardCell(index)) return kNoPicture;
  return Image1.picture[CellSlot(index)];
}

const Label& frmvandu::LabelOf(LabelId id) const {
  switch (id) {
    case LabelId::Label1:
      return Label1;
    case LabelId::hiscore:
      return hiscore;
    case LabelId::Label2:
      return Label2;
    case LabelId::Label3:
      return Label3;
    case LabelId::score:
      return score;
    case LabelId::labelmessege:
      return labelmessege;
  }
  return Label1;
}

void frmvandu::TunePlay(std::string_view fumen) {
  Integer Kihonlong = 0;
  const std::string status = MusicPlay(fumen, hWnd, Kihonlong);
  platform_.TunePlayed(fumen, status);
}

void frmvandu::PointsAdd(int amount) {
  constexpr int kMax = std::numeric_limits<Integer>::max();
  constexpr int kMin = std::numeric_limits<Integer>::min();
  Points = static_cast<Integer>(std::clamp(Points + amount, kMin, kMax));
}

void frmvandu::ScoreShow() {
  score.Caption = std::to_string(Points);
}

}  // namespace vandu
