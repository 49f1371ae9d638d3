// The tile pictures and the window icon as two-colour pixel art, built into
// the program from the text files in res/tiles/ and res/icon.txt.
#pragma once

namespace vandu {

struct PictureArt {
  int number;          // 10..180, or 0 for the icon
  int width, height;   // pixels
  const char* pixels;  // width*height chars, row-major from the top-left, '#' green, '.' black
  bool Green(int x, int y) const { return pixels[y * width + x] == '#'; }
};
// The tile picture with this number, or nullptr when there is none.
const PictureArt* PictureArtFor(int number);
// The 32 x 32 window icon.
const PictureArt& IconArt();

}  // namespace vandu
