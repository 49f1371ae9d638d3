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
      {SDLK_DELETE, 46}, {SDLK_AUDIOPLAY, vk::kUnknown},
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

TEST(KeyCodes, KeypadFollowsNumLock) {
  // With NumLock on the keypad types digits; off, its keys are the arrows and
  // the editing keys printed on them, so the keypad arrows move the man.
  const struct {
    SDL_Keycode key;
    std::int16_t numLockOn, numLockOff;
  } cases[] = {
      {SDLK_KP_4, 100, 37}, {SDLK_KP_8, 104, 38}, {SDLK_KP_6, 102, 39},      {SDLK_KP_2, 98, 40},
      {SDLK_KP_7, 103, 36}, {SDLK_KP_1, 97, 35},  {SDLK_KP_9, 105, 33},      {SDLK_KP_3, 99, 34},
      {SDLK_KP_0, 96, 45},  {SDLK_KP_5, 101, 12}, {SDLK_KP_PERIOD, 110, 46}, {SDLK_LEFT, 37, 37},
      {SDLK_z, 90, 90},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyFor(c.key, KMOD_NUM), c.numLockOn) << SDL_GetKeyName(c.key);
    EXPECT_EQ(VirtualKeyFor(c.key, KMOD_NONE), c.numLockOff) << SDL_GetKeyName(c.key);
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
