// What a platform layer sees of the game: the events it raises and a
// read-only view of the board. The window object behind it, its state and
// its rules stay out of the layers' reach.
#pragma once

#include <cstdint>

#include "app/board_view.h"

namespace vandu {

class GameEvents {
 public:
  // Raised once, before the window is first shown.
  virtual void Form_Load() = 0;
  // Timer1's tick, every 400 ms.
  virtual void Timer1_Timer() = 0;
  // KeyCode is a virtual-key code (app/virtual_keys.h), Shift its modifier
  // mask (vk::ShiftMaskOf).
  virtual void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift) = 0;
  virtual void Form_KeyUp(std::int16_t KeyCode, std::int16_t Shift) = 0;

  // The window's handle as the game names it to the MIDI output.
  virtual std::int32_t Handle() const = 0;
  // What a renderer may read: pictures and captions.
  virtual BoardView View() const = 0;

 protected:
  ~GameEvents() = default;
};

}  // namespace vandu
