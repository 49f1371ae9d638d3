// Prints every tile picture as the Linux build scales it into its 16 x 16
// cell: a line with the picture number, then 16 rows of '#' (green) and '.'.
// The Windows end-to-end test compares the screen with these.
#include <cstdio>

#include "platform/common/cell_mask.h"

int main() {
  for (int number = 10; number <= 180; number += 10) {
    const vandu::PictureArt* art = vandu::PictureArtFor(number);
    if (!art) continue;
    const vandu::CellMask mask = vandu::CellMaskOf(*art);
    std::printf("%d\n", number);
    for (const auto& row : mask) {
      for (bool green : row) std::putchar(green ? '#' : '.');
      std::putchar('\n');
    }
  }
}
