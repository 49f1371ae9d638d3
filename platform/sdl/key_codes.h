// SDL keys as the virtual-key codes the game's key events carry.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

#include "app/virtual_keys.h"

namespace vandu {

// vk::kUnknown for keys that have no virtual-key code of their own.
std::int16_t VirtualKeyFor(SDL_Keycode key);
// The same with the modifiers: with NumLock off the keypad's digits are the
// arrows, Home, End, Page Up/Down, Insert and Delete they are printed with.
std::int16_t VirtualKeyFor(SDL_Keycode key, std::uint16_t sdlModifiers);

// Modifier state as key events report it: Shift 1, Ctrl 2, Alt 4.
std::int16_t ShiftStateFor(std::uint16_t sdlModifiers);

// F11 and Alt+Enter switch between the window and the full screen; the key
// still reaches the game like any other.
constexpr bool TogglesFullscreen(std::int16_t virtualKey, std::int16_t shift) {
  return virtualKey == vk::kF11 || (virtualKey == vk::kReturn && (shift & vk::kAltMask) != 0);
}

}  // namespace vandu
