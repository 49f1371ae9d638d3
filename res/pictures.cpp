/*
 * Finds tile art by a linear search on its number, and hands out the icon.
 */
#include "res/pictures.h"

#include "res/picture_table.h"

namespace vandu {

const PictureArt* PictureArtFor(int number) {
  for (const PictureArt& art : kTilePictureArt) {
    if (art.number == number) return &art;
  }
  return nullptr;
}

const PictureArt& IconArt() {
  return kIconArt;
}

}  // namespace vandu
