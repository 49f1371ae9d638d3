// The gamepads plugged in, through SDL's game controller mappings: each is
// opened when it comes and closed when it goes, and its buttons and left
// stick become key presses and releases (platform/common/pad_keys.h).
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "platform/common/pad_keys.h"

namespace vandu {

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // The keys `event` presses or releases; none for an event of no pad.
  // A pad that goes away lets go of what it held.
  std::vector<KeyChange> EventHandle(const SDL_Event& event);

 private:
  struct Pad {
    SDL_GameController* controller;
    PadKeys keys;
    float stickX = 0, stickY = 0;
  };
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace vandu
