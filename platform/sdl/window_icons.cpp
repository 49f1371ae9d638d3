#include "platform/sdl/window_icons.h"

#include <SDL_syswm.h>

#include <memory>
#include <vector>

#include "res/pictures.h"

namespace vandu {

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

constexpr Uint32 kOpaqueGreen = 0xFF00FF00, kOpaqueBlack = 0xFF000000;

// The art as it is, bright green on black, opaque.
Surface ArtSurface() {
  const PictureArt& art = IconArt();
  Surface icon(
      SDL_CreateRGBSurfaceWithFormat(0, art.width, art.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!icon) return nullptr;
  auto* pixels = static_cast<Uint32*>(icon->pixels);
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      pixels[y * (icon->pitch / 4) + x] = art.Green(x, y) ? kOpaqueGreen : kOpaqueBlack;
    }
  }
  return icon;
}

// _NET_WM_ICON: for each size its width, its height and its ARGB pixels
// row by row, each in a long as Xlib hands 32-bit properties over.
std::vector<unsigned long> NetWmIcon(SDL_Surface* art) {
  std::vector<unsigned long> property;
  for (const int size : kWindowIconSizes) {
    Surface scaled(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled || SDL_BlitScaled(art, nullptr, scaled.get(), nullptr) != 0) continue;
    property.push_back(static_cast<unsigned long>(size));
    property.push_back(static_cast<unsigned long>(size));
    const auto* pixels = static_cast<const Uint32*>(scaled->pixels);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) property.push_back(pixels[y * (scaled->pitch / 4) + x]);
    }
  }
  return property;
}

}  // namespace

void WindowIconsSet(SDL_Window* window) {
  const Surface art = ArtSurface();
  if (!art) return;
  // A plain copy, which SDL scales nearest-neighbour.
  SDL_SetSurfaceBlendMode(art.get(), SDL_BLENDMODE_NONE);
  SDL_SetWindowIcon(window, art.get());

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const std::vector<unsigned long> property = NetWmIcon(art.get());
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
  XFlush(display);
}

}  // namespace vandu
