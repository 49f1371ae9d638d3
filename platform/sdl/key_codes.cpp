/*
 * Turns SDL key codes and modifier bits into virtual key codes and a shift mask, keeping no state
 * between calls. Letters, digits and F1 to F12 are computed as offsets, and other keys are
 * searched for in a table. The lookup that also takes modifiers tries a smaller keypad table first
 * when NumLock is off, then falls back to the plain lookup.
 */
#include "platform/sdl/key_codes.h"

namespace vandu {

namespace {

// Several SDL keys may share one virtual key, as left and right Shift do, so a row cannot be
// looked up backwards.
struct KeyMapping {
  SDL_Keycode key;
  std::int16_t virtualKey;
};

// Keys outside the letter and digit runs (those follow from their characters).
constexpr KeyMapping kKeyMappings[] = {
    {SDLK_BACKSPACE, vk::kBack},
    {SDLK_TAB, vk::kTab},
    {SDLK_CLEAR, vk::kClear},
    {SDLK_RETURN, vk::kReturn},
    {SDLK_KP_ENTER, vk::kReturn},
    {SDLK_LSHIFT, vk::kShift},
    {SDLK_RSHIFT, vk::kShift},
    {SDLK_LCTRL, vk::kControl},
    {SDLK_RCTRL, vk::kControl},
    {SDLK_LALT, vk::kMenu},
    {SDLK_RALT, vk::kMenu},
    {SDLK_PAUSE, vk::kPause},
    {SDLK_CAPSLOCK, vk::kCapital},
    {SDLK_ESCAPE, vk::kEscape},
    {SDLK_SPACE, vk::kSpace},
    {SDLK_PAGEUP, vk::kPrior},
    {SDLK_PAGEDOWN, vk::kNext},
    {SDLK_END, vk::kEnd},
    {SDLK_HOME, vk::kHome},
    {SDLK_LEFT, vk::kLeft},
    {SDLK_UP, vk::kUp},
    {SDLK_RIGHT, vk::kRight},
    {SDLK_DOWN, vk::kDown},
    {SDLK_PRINTSCREEN, vk::kSnapshot},
    {SDLK_INSERT, vk::kInsert},
    {SDLK_DELETE, vk::kDelete},
    {SDLK_HELP, vk::kHelp},
    {SDLK_LGUI, vk::kLWin},
    {SDLK_RGUI, vk::kRWin},
    {SDLK_APPLICATION, vk::kApps},
    {SDLK_KP_0, vk::kNumpad0 + 0},
    {SDLK_KP_1, vk::kNumpad0 + 1},
    {SDLK_KP_2, vk::kNumpad0 + 2},
    {SDLK_KP_3, vk::kNumpad0 + 3},
    {SDLK_KP_4, vk::kNumpad0 + 4},
    {SDLK_KP_5, vk::kNumpad0 + 5},
    {SDLK_KP_6, vk::kNumpad0 + 6},
    {SDLK_KP_7, vk::kNumpad0 + 7},
    {SDLK_KP_8, vk::kNumpad0 + 8},
    {SDLK_KP_9, vk::kNumpad0 + 9},
    {SDLK_KP_MULTIPLY, vk::kMultiply},
    {SDLK_KP_PLUS, vk::kAdd},
    {SDLK_KP_MINUS, vk::kSubtract},
    {SDLK_KP_PERIOD, vk::kDecimal},
    {SDLK_KP_DIVIDE, vk::kDivide},
    {SDLK_NUMLOCKCLEAR, vk::kNumLock},
    {SDLK_SCROLLLOCK, vk::kScroll},
    {SDLK_SEMICOLON, vk::kOem1},
    {SDLK_EQUALS, vk::kOemPlus},
    {SDLK_COMMA, vk::kOemComma},
    {SDLK_MINUS, vk::kOemMinus},
    {SDLK_PERIOD, vk::kOemPeriod},
    {SDLK_SLASH, vk::kOem2},
    {SDLK_BACKQUOTE, vk::kOem3},
    {SDLK_LEFTBRACKET, vk::kOem4},
    {SDLK_BACKSLASH, vk::kOem5},
    {SDLK_RIGHTBRACKET, vk::kOem6},
    {SDLK_QUOTE, vk::kOem7},
    {SDLK_F13, vk::kF13 + 0},
    {SDLK_F14, vk::kF13 + 1},
    {SDLK_F15, vk::kF13 + 2},
    {SDLK_F16, vk::kF13 + 3},
    {SDLK_F17, vk::kF13 + 4},
    {SDLK_F18, vk::kF13 + 5},
    {SDLK_F19, vk::kF13 + 6},
    {SDLK_F20, vk::kF13 + 7},
};

// The keypad with NumLock off: each digit key is the key printed under it.
constexpr KeyMapping kKeypadWithoutNumLock[] = {
    {SDLK_KP_0, vk::kInsert}, {SDLK_KP_1, vk::kEnd},         {SDLK_KP_2, vk::kDown},
    {SDLK_KP_3, vk::kNext},   {SDLK_KP_4, vk::kLeft},        {SDLK_KP_5, vk::kClear},
    {SDLK_KP_6, vk::kRight},  {SDLK_KP_7, vk::kHome},        {SDLK_KP_8, vk::kUp},
    {SDLK_KP_9, vk::kPrior},  {SDLK_KP_PERIOD, vk::kDelete},
};

}  // namespace

std::int16_t VirtualKeyFor(SDL_Keycode key) {
  // SDL gives a letter key its lowercase character even with Shift held, so one range is enough:
  // SDLK_c lies two past SDLK_a and yields vk::kA + 2.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::int16_t>(vk::kA + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::int16_t>(vk::k0 + (key - SDLK_0));
  // SDL's codes for F13 and up do not follow on from F12, so the run stops here and the table
  // carries F13 to F20.
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<std::int16_t>(vk::kF1 + (key - SDLK_F1));
  }
  for (const KeyMapping& m : kKeyMappings) {
    if (m.key == key) return m.virtualKey;
  }
  // A key in no run and no table row, such as SDLK_F21, ends here.
  return vk::kUnknown;
}

// With NumLock off SDLK_KP_7 gives vk::kHome; with it on the first table is skipped and the key
// gives vk::kNumpad0 + 7. Keypad Enter and the operators have no row in the first table, so they
// come out the same either way.
std::int16_t VirtualKeyFor(SDL_Keycode key, std::uint16_t sdlModifiers) {
  if (!(sdlModifiers & KMOD_NUM)) {
    for (const KeyMapping& m : kKeypadWithoutNumLock) {
      if (m.key == key) return m.virtualKey;
    }
  }
  return VirtualKeyFor(key);
}

std::int16_t ShiftStateFor(std::uint16_t sdlModifiers) {
  // Each KMOD mask covers the left and right key together, so either side sets the flag; NumLock
  // and CapsLock bits are ignored.
  return vk::ShiftMaskOf((sdlModifiers & KMOD_SHIFT) != 0, (sdlModifiers & KMOD_CTRL) != 0,
                         (sdlModifiers & KMOD_ALT) != 0);
}

}  // namespace vandu
