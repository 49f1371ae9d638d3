#include "platform/sdl/renderer.h"

#include "platform/common/changed_areas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/common/cell_mask.h"
#include "platform/sdl/start_end.h"
#include "res/pictures.h"

namespace vandu {

namespace {

// Splits 0xRRGGBB by shifting and letting the Uint8 casts drop the higher bits: 0x00FF00 becomes
// red 0, green 255, blue 0, fully opaque.
constexpr SDL_Color ColourOf(std::uint32_t rgb) {
  return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
          255};
}

constexpr SDL_Color kGreen = ColourOf(kRgbGreen);
constexpr SDL_Color kBlack = ColourOf(kRgbBlack);

// The reverse of ColourOf, without alpha, so two colours differing only in alpha would share a
// cached text.
std::uint32_t Packed(SDL_Color c) {
  return (c.r << 16) | (c.g << 8) | c.b;
}

void ColourSet(SDL_Renderer* r, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

void RectFill(SDL_Renderer* r, SDL_Color c, const SDL_Rect& rect) {
  ColourSet(r, c);
  SDL_RenderFillRect(r, &rect);
}

SDL_Rect RectOf(const BoxRect& b) {
  return {b.x, b.y, b.w, b.h};
}

constexpr BoxRect kWholePicture = {0, 0, kPictureWidth, kPictureHeight};

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const FontFile& font) : renderer_(renderer) {
  picture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   kPictureWidth, kPictureHeight));
  if (!picture_) StartFailed("cannot create the window picture");
  // Nearest neighbour keeps the pixels crisp at every scale.
  SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  // SDL scales the 640 x 400 picture to the renderer's output in pixels (on a
  // high-density screen more than the window's points), by a whole factor,
  // centred, and maps mouse positions back into the picture.
  SDL_RenderSetLogicalSize(renderer_, kPictureWidth, kPictureHeight);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  SDL_RendererInfo info{};
  windowSurface_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr &&
                   std::string_view(info.name) == "software";

  for (int number = 10; number <= 180; number += 10) {
    const PictureArt* art = PictureArtFor(number);
    if (!art) continue;
    const CellMask mask = CellMaskOf(*art);
    std::array<std::uint32_t, kCellPixels * kCellPixels> pixels{};
    for (int y = 0; y < kCellPixels; ++y) {
      for (int x = 0; x < kCellPixels; ++x) pixels[y * kCellPixels + x] = mask[y][x] ? 0x00FF00 : 0;
    }
    Texture t(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                kCellPixels, kCellPixels));
    if (!t) StartFailed("cannot create a tile texture");
    SDL_UpdateTexture(t.get(), nullptr, pixels.data(), kCellPixels * 4);
    cellTextures_[number] = std::move(t);
  }

  auto open = [&](int px) {
    if (fonts_.count(px)) return;
    Font f(TTF_OpenFontIndex(font.path.c_str(), px, font.index));
    if (!f) StartFailed("cannot open the labels' font");
    fonts_[px] = std::move(f);
  };
  for (const LabelBox& box : kLabelBoxes) open(LabelFontPixels(box));
  open(kBoxFontPixels);
  boxFont_ = fonts_[kBoxFontPixels].get();
}

void Renderer::Paint(const BoardView& board, const QuestionBox* box, bool force) {
  WindowShown now = WindowShownOf(board, box);
  if (!force && shown_ && *shown_ == now) return;
  // Only the cells and labels that changed are drawn and go to the window:
  // composing and scaling the whole picture into a large window was most of
  // a repaint's time. The black border is cleared only when the window was
  // exposed or resized; while the question box comes and goes the whole
  // picture is drawn, the border left as it is.
  const bool whole = force || !shown_;
  const std::vector<BoxRect> areas = whole || shown_->boxOpen || now.boxOpen
                                         ? std::vector<BoxRect>{kWholePicture}
                                         : ChangedAreas(shown_->board, now.board);
  PictureDraw(now.board, box, areas);
  WindowUpdate(areas, whole);
  shown_ = std::move(now);
}

void Renderer::PictureDraw(const BoardSnapshot& board, const QuestionBox* box,
                           const std::vector<BoxRect>& areas) {
  SDL_SetRenderTarget(renderer_, picture_.get());
  for (const BoxRect& area : areas) AreaDraw(board, area);
  SDL_RenderSetClipRect(renderer_, nullptr);
  for (auto& [key, cached] : texts_) cached.used = false;
  if (box) BoxDraw(*box);
  // The captions drawn before stay cached, so a label redrawn next time
  // finds its text.
  for (const LabelBox& label : kLabelBoxes) {
    TextTexture(fonts_[LabelFontPixels(label)].get(), board.Caption(label.id), kGreen);
  }
  std::erase_if(texts_, [](const auto& entry) { return !entry.second.used; });
  SDL_SetRenderTarget(renderer_, nullptr);
}

void Renderer::AreaDraw(const BoardSnapshot& board, const BoxRect& area) {
  const SDL_Rect clip = RectOf(area);
  SDL_RenderSetClipRect(renderer_, &clip);
  RectFill(renderer_, kBlack, clip);
  // The cells under the area, and the labels over it, back to front.
  const int firstColumn = area.x / kCellPixels, lastColumn = (area.x + area.w - 1) / kCellPixels;
  const int firstRow = area.y / kCellPixels, lastRow = (area.y + area.h - 1) / kCellPixels;
  for (const Layer& layer : kBackToFront) {
    if (layer.isLabel) {
      const LabelBox& label = LabelBoxOf(layer.label);
      const SDL_Rect box = {PixelsOf(label.left), PixelsOf(label.top), PixelsOf(label.width),
                            PixelsOf(label.height)};
      if (SDL_HasIntersection(&box, &clip)) LabelDraw(label, board.Caption(layer.label));
      continue;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
      const int first = std::max<int>(layer.firstCell, row * kColumns + firstColumn);
      const int last = std::min<int>(layer.lastCell, row * kColumns + lastColumn);
      if (first <= last) CellsDraw(board, first, last);
    }
  }
}

void Renderer::CellsDraw(const BoardSnapshot& board, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const auto found = cellTextures_.find(board.PictureAt(i));
    if (found == cellTextures_.end()) continue;  // no picture: what lies behind shows
    const SDL_Rect cell = {CellColumn(i) * kCellPixels, CellRow(i) * kCellPixels, kCellPixels,
                           kCellPixels};
    SDL_RenderCopy(renderer_, found->second.get(), nullptr, &cell);
  }
}

void Renderer::LabelDraw(const LabelBox& box, const std::string& caption) {
  // Relies on the constructor having opened this size: for a missing one, the lookup would insert
  // an empty entry and give a null font.
  TTF_Font* font = fonts_[LabelFontPixels(box)].get();
  // Numbers and texts alike start at the box's left edge.
  TextDraw(font, caption, kGreen, PixelsOf(box.left), PixelsOf(box.top), PixelsOf(box.width),
           PixelsOf(box.height));
}

// The cache keeps ownership of the returned texture, which lasts at least until the end of the
// current PictureDraw. Null, for empty text or a failed rendering, makes TextDraw draw nothing.
SDL_Texture* Renderer::TextTexture(TTF_Font* font, const std::string& text, SDL_Color colour) {
  if (text.empty()) return nullptr;
  TextKey key{font, text, Packed(colour)};
  auto found = texts_.find(key);
  if (found == texts_.end()) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
    if (!surface) return nullptr;
    Texture t(SDL_CreateTextureFromSurface(renderer_, surface));
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    found = texts_.emplace(std::move(key), CachedText{std::move(t)}).first;
  }
  found->second.used = true;
  return found->second.texture.get();
}

void Renderer::TextDraw(TTF_Font* font, const std::string& text, SDL_Color colour, int x, int y,
                        int clipW, int clipH) {
  SDL_Texture* t = TextTexture(font, text, colour);
  if (!t) return;
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  // Source and target get the same size, so long text is cut, not squeezed: 100 pixels of text in
  // a box 60 wide show their first 60.
  const SDL_Rect src = {0, 0, std::min(w, clipW), std::min(h, clipH)};
  const SDL_Rect dst = {x, y, src.w, src.h};
  SDL_RenderCopy(renderer_, t, &src, &dst);
}

QuestionLayout Renderer::LayoutFor(const QuestionBox& box) {
  auto widthOf = [&](const std::string& text) {
    int w = 0, h = 0;
    if (!text.empty()) TTF_SizeUTF8(boxFont_, text.c_str(), &w, &h);
    return w;
  };
  std::vector<int> widths;
  for (const std::string& line : box.Lines()) widths.push_back(widthOf(line));
  return QuestionLayoutFor(widthOf(box.Title()), widths, TTF_FontLineSkip(boxFont_));
}

void Renderer::BoxDraw(const QuestionBox& box) {
  const BoxPicture picture = BoxPictureOf(box, [&](const std::string& text) {
    TextSize size{0, 0};
    if (!text.empty()) TTF_SizeUTF8(boxFont_, text.c_str(), &size.w, &size.h);
    return size;
  });
  // Fills go first, as texts drawn before them would be covered.
  for (const BoxFill& fill : picture.fills)
    RectFill(renderer_, ColourOf(fill.rgb), RectOf(fill.rect));
  for (const BoxText& text : picture.texts) {
    TextDraw(boxFont_, text.text, ColourOf(text.rgb), text.x, text.y);
  }
}

void Renderer::WindowUpdate(const std::vector<BoxRect>& areas, bool whole) {
  if (whole) {
    ColourSet(renderer_, kBlack);
    SDL_RenderClear(renderer_);  // the whole window, the black around the picture too
  }
  for (const BoxRect& area : areas) {
    const SDL_Rect r = RectOf(area);
    SDL_RenderCopy(renderer_, picture_.get(), &r, &r);
  }
  if (whole || !windowSurface_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // The software renderer draws into the window's own surface: only the
  // areas drawn go to the screen (the whole window is a 33 MB copy at
  // 3840 x 2160).
  SDL_RenderFlush(renderer_);
  std::vector<SDL_Rect> shown;
  for (const BoxRect& area : areas) shown.push_back(WindowRectOf(area));
  SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), shown.data(),
                               static_cast<int>(shown.size()));
}

SDL_Rect Renderer::WindowRectOf(const BoxRect& area) const {
  // Where the renderer's logical size puts the picture: scaled by the largest
  // whole factor, centred. One step of the scale more on each side keeps the
  // rectangle whole whatever SDL rounds.
  int w = kPictureWidth, h = kPictureHeight;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const int scale = std::max(1, std::min(w / kPictureWidth, h / kPictureHeight));
  const int left = (w - kPictureWidth * scale) / 2, top = (h - kPictureHeight * scale) / 2;
  SDL_Rect r = {left + (area.x - 1) * scale, top + (area.y - 1) * scale, (area.w + 2) * scale,
                (area.h + 2) * scale};
  const SDL_Rect window = {0, 0, w, h};
  SDL_IntersectRect(&r, &window, &r);
  return r;
}

std::vector<std::uint32_t> Renderer::PictureRead() {
  std::vector<std::uint32_t> pixels(kPictureWidth * kPictureHeight);
  SDL_SetRenderTarget(renderer_, picture_.get());
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                       kPictureWidth * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  // The format leaves the top byte unused; clearing it makes pixels comparable with plain 0xRRGGBB
  // values.
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

}  // namespace vandu
