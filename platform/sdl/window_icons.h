// The window's icon, drawn from the icon art (res/icon.txt).
#pragma once

#include <SDL.h>

#include <array>

namespace vandu {

// The sizes handed to an X11 window, so that a task bar or a switcher picks
// the one it shows instead of scaling a single picture blurrily.
inline constexpr std::array<int, 6> kWindowIconSizes = {16, 24, 32, 48, 64, 128};

// Sets the 32 x 32 icon through SDL; on X11 the window's _NET_WM_ICON then
// holds every size of kWindowIconSizes, each scaled nearest-neighbour from
// the art so its pixels stay crisp squares.
void WindowIconsSet(SDL_Window* window);

}  // namespace vandu
