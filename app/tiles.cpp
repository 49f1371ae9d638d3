/*
 * Finds a tile kind in kTileKinds by code character or exact, case-sensitive tag; no match gives
 * an empty optional.
 */
#include "app/tiles.h"

namespace vandu {

std::optional<Tile> TileFromCode(char code) {
  for (const TileKind& kind : kTileKinds) {
    if (kind.code == code) return kind.tile;
  }
  return std::nullopt;
}

std::optional<Tile> TileFromTag(std::string_view tag) {
  for (const TileKind& kind : kTileKinds) {
    if (kind.tag == tag) return kind.tile;
  }
  return std::nullopt;
}

}  // namespace vandu
