// What the game-over question lets through of the keys. The question is the
// system's message box; a message filter shows it only what the game's own
// box in the other layers answers to, so Return stays Yes for a player who
// is still steering when it opens.
#pragma once

#include <cstdint>

#include "app/virtual_keys.h"

namespace vandu {

enum class BoxKeyAction : std::uint8_t {
  Pass,      // the box takes it: Tab, Return, Space, Y, N, ...
  Drop,      // the box never sees it
  AnswerNo,  // the box is answered No
};

// For a key press of `virtualKey`; `repeat` when the key was down already.
constexpr BoxKeyAction BoxKeyActionOf(std::int16_t virtualKey, bool repeat) {
  // A key held from the game goes on repeating into the box.
  if (repeat) return BoxKeyAction::Drop;
  // The arrows are the game's keys; in the box they would move the focus.
  if (virtualKey >= vk::kLeft && virtualKey <= vk::kDown) return BoxKeyAction::Drop;
  // A Yes/No box has no Cancel button for Escape to press.
  if (virtualKey == vk::kEscape) return BoxKeyAction::AnswerNo;
  return BoxKeyAction::Pass;
}

}  // namespace vandu
