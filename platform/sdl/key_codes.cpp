#include "platform/sdl/key_codes.h"

namespace vandu {

namespace {

struct KeyMapping {
  SDL_Keycode key;
  std::int16_t virtualKey;
};

// Keys outside the letter and digit runs (those follow from their characters).
constexpr KeyMapping kKeyMappings[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},           {SDLK_CLEAR, 12},
    {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},     {SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, 16},        {SDLK_LCTRL, 17},        {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},          {SDLK_RALT, 18},         {SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, 20},      {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},     {SDLK_END, 35},
    {SDLK_HOME, 36},          {SDLK_LEFT, 37},         {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},         {SDLK_PRINTSCREEN, 44},
    {SDLK_INSERT, 45},        {SDLK_DELETE, 46},       {SDLK_HELP, 47},
    {SDLK_LGUI, 91},          {SDLK_RGUI, 92},         {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},          {SDLK_KP_1, 97},         {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},          {SDLK_KP_4, 100},        {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},         {SDLK_KP_7, 103},        {SDLK_KP_8, 104},
    {SDLK_KP_9, 105},         {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},       {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},       {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},        {SDLK_F13, 124},         {SDLK_F14, 125},
    {SDLK_F15, 126},          {SDLK_F16, 127},         {SDLK_F17, 128},
    {SDLK_F18, 129},          {SDLK_F19, 130},         {SDLK_F20, 131},
};

// The keypad with NumLock off: each digit key is the key printed under it.
constexpr KeyMapping kKeypadWithoutNumLock[] = {
    {SDLK_KP_0, 45}, {SDLK_KP_1, 35}, {SDLK_KP_2, 40},      {SDLK_KP_3, 34},
    {SDLK_KP_4, 37}, {SDLK_KP_5, 12}, {SDLK_KP_6, 39},      {SDLK_KP_7, 36},
    {SDLK_KP_8, 38}, {SDLK_KP_9, 33}, {SDLK_KP_PERIOD, 46},
};

constexpr std::int16_t kVirtualKeyA = 65;
constexpr std::int16_t kVirtualKey0 = 48;
constexpr std::int16_t kVirtualKeyF1 = 112;

}  // namespace

std::int16_t VirtualKeyFor(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<std::int16_t>(kVirtualKeyA + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<std::int16_t>(kVirtualKey0 + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<std::int16_t>(kVirtualKeyF1 + (key - SDLK_F1));
  }
  for (const KeyMapping& m : kKeyMappings) {
    if (m.key == key) return m.virtualKey;
  }
  return kVirtualKeyUnknown;
}

std::int16_t VirtualKeyFor(SDL_Keycode key, std::uint16_t sdlModifiers) {
  if (!(sdlModifiers & KMOD_NUM)) {
    for (const KeyMapping& m : kKeypadWithoutNumLock) {
      if (m.key == key) return m.virtualKey;
    }
  }
  return VirtualKeyFor(key);
}

std::int16_t ShiftStateFor(std::uint16_t sdlModifiers) {
  std::int16_t state = 0;
  if (sdlModifiers & KMOD_SHIFT) state |= 1;
  if (sdlModifiers & KMOD_CTRL) state |= 2;
  if (sdlModifiers & KMOD_ALT) state |= 4;
  return state;
}

}  // namespace vandu
