// The page's key events as the game's virtual-key codes. The browser's
// keyCode already is that code for the keys of a PC keyboard; where it is
// not known (0) or stands for an input method (229), the physical key's
// `code` gives it.
#pragma once

#include <cstdint>
#include <string_view>

namespace vandu {

std::int16_t VirtualKeyFor(unsigned long keyCode, std::string_view code);

}  // namespace vandu
