// Draws the window: the board cells, the six labels in their front-to-back
// order and, while it is open, the question box; then scales the 640 x 400
// picture into the window by the largest whole factor that fits, centred in
// black, so every picture pixel is a square of the same size. It reads the
// board view and decides nothing.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/board_view.h"
#include "platform/common/question_box.h"
#include "platform/sdl/font_lookup.h"

namespace vandu {

struct TextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureFree>;
struct FontClose {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontClose>;

class Renderer {
 public:
  // `renderer` must be able to render to textures; TTF must be initialised.
  // Mouse events of its window then come in the picture's pixels.
  Renderer(SDL_Renderer* renderer, const FontFile& font);

  // Brings the window up to date. Draws only when what the window shows has
  // changed since the last time, or when `force` (the window was exposed).
  void Paint(const BoardView& board, const QuestionBox* box, bool force);
  // Measures the box's texts and places it.
  QuestionLayout LayoutFor(const QuestionBox& box);
  // The last 640 x 400 picture drawn, as 0xRRGGBB per pixel, row by row.
  std::vector<std::uint32_t> PictureRead();

 private:
  // Draws `areas` of the picture afresh, and the box over them when open.
  void PictureDraw(const BoardSnapshot& board, const QuestionBox* box,
                   const std::vector<BoxRect>& areas);
  // Draws what lies in `area`, cut to it: black, then the layers back to front.
  void AreaDraw(const BoardSnapshot& board, const BoxRect& area);
  void CellsDraw(const BoardSnapshot& board, int first, int last);
  void LabelDraw(const LabelBox& box, const std::string& caption);
  void BoxDraw(const QuestionBox& box);
  // Draws `text` with its top left at x, y, cut to `clip` (w, h) when given.
  void TextDraw(TTF_Font* font, const std::string& text, SDL_Color colour, int x, int y,
                int clipW = 1 << 20, int clipH = 1 << 20);
  SDL_Texture* TextTexture(TTF_Font* font, const std::string& text, SDL_Color colour);
  // Puts `areas` of the picture on the window, the rest as it was; `whole`
  // clears the window first and shows all of it.
  void WindowUpdate(const std::vector<BoxRect>& areas, bool whole);
  // The window's pixels that show `area` of the picture, with a margin.
  SDL_Rect WindowRectOf(const BoxRect& area) const;

  SDL_Renderer* renderer_;
  bool windowSurface_ = false;  // the software renderer, drawing into the window's surface
  Texture picture_;
  std::map<int, Texture> cellTextures_;  // by picture number
  std::map<int, Font> fonts_;            // by pixel size
  TTF_Font* boxFont_ = nullptr;
  struct TextKey {
    TTF_Font* font;
    std::string text;
    std::uint32_t colour;
    auto operator<=>(const TextKey&) const = default;
  };
  struct CachedText {
    Texture texture;
    bool used = true;  // drawn in the latest picture; the others are dropped after it
  };
  std::map<TextKey, CachedText> texts_;
  std::optional<WindowShown> shown_;  // what the window showed last
};

}  // namespace vandu
