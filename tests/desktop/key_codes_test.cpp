#include "platform/sdl/key_codes.h"

#include <gtest/gtest.h>

#include "app/keys.h"

namespace vandu {
namespace {

struct KeyCase {
  SDL_Keycode key;
  std::int16_t virtualKey;
};

TEST(KeyCodes, SdlKeysBecomeVirtualKeys) {
  const KeyCase cases[] = {
      {SDLK_LEFT, 37},   {SDLK_UP, 38},
      {SDLK_RIGHT, 39},  {SDLK_DOWN, 40},
      {SDLK_z, 90},      {SDLK_x, 88},
      {SDLK_a, 65},      {SDLK_y, 89},
      {SDLK_n, 78},      {SDLK_0, 48},
      {SDLK_9, 57},      {SDLK_RETURN, 13},
      {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32},
      {SDLK_TAB, 9},     {SDLK_LSHIFT, 16},
      {SDLK_RCTRL, 17},  {SDLK_F1, 112},
      {SDLK_F12, 123},   {SDLK_KP_5, 101},
      {SDLK_DELETE, 46}, {SDLK_AUDIOPLAY, kVirtualKeyUnknown},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(VirtualKeyFor(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
  }
}

TEST(KeyCodes, OnlyTheGamesKeysAreCommands) {
  // The six command keys reach the game as its own codes; nothing else does.
  for (SDL_Keycode key : {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_z, SDLK_x}) {
    EXPECT_TRUE(CommandForKey(VirtualKeyFor(key))) << SDL_GetKeyName(key);
  }
  for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN, SDLK_KP_4, SDLK_AUDIOPLAY, SDLK_a}) {
    EXPECT_FALSE(CommandForKey(VirtualKeyFor(key))) << SDL_GetKeyName(key);
  }
}

TEST(KeyCodes, ModifierState) {
  EXPECT_EQ(ShiftStateFor(KMOD_NONE), 0);
  EXPECT_EQ(ShiftStateFor(KMOD_LSHIFT), 1);
  EXPECT_EQ(ShiftStateFor(KMOD_RCTRL), 2);
  EXPECT_EQ(ShiftStateFor(KMOD_LALT | KMOD_RSHIFT), 5);
  EXPECT_EQ(ShiftStateFor(KMOD_NUM | KMOD_CAPS), 0);
}

}  // namespace
}  // namespace vandu
