#include "app/frmvandu.h"

#include <algorithm>
#include <limits>

namespace vandu {

namespace {

// What an index off the board reads as: no picture and a tag that none of
// the rules compares with, so nothing steps, falls or drops into it.
const Cell& OffBoardCell() {
  static const Cell cell{kNoPicture, "(off board)"};
  return cell;
}

}  // namespace

frmvandu::frmvandu(Platform& platform) : platform_(platform) {
  Label1.Caption = "*** VANDU ***   < HI =";
  hiscore.Caption = "0";
  Label2.Caption = ">";
  Label3.Caption = std::string(28, ' ') + "SCORE";
  score.Caption = "0";
}

const Cell& frmvandu::CellAt(int index) const {
  if (!IsBoardCell(index)) return OffBoardCell();
  return Image1[static_cast<std::size_t>(index - kFirstCell)];
}

Cell& frmvandu::MutableCell(int index) {
  return Image1[static_cast<std::size_t>(index - kFirstCell)];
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

void frmvandu::PictureSet(int index, Integer picture) {
  if (IsBoardCell(index)) MutableCell(index).Picture = picture;
}

void frmvandu::TagSet(int index, std::string_view tag) {
  if (IsBoardCell(index)) MutableCell(index).Tag = tag;
}

void frmvandu::CellClear(int index) {
  PictureSet(index, kNoPicture);
  TagSet(index, kTagEmpty);
}

void frmvandu::TileDraw(int index, Tile tile) {
  const TileKind& kind = TileKindOf(tile);
  PictureSet(index, kind.picture);
  TagSet(index, kind.tag);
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
