// A gamepad as keys: the d-pad and the left stick are the arrow keys, the
// two lower face buttons Z and X (left and right trap), Start is Return and
// Back is Escape. Each change becomes the press or release of that key, so
// the game and the question box see a pad exactly as they see a keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/virtual_keys.h"

namespace vandu {

enum class PadButton : std::uint8_t { Up, Down, Left, Right, South, East, Start, Back };

struct PadButtonKey {
  PadButton button;
  std::int16_t virtualKey;
};
inline constexpr std::array<PadButtonKey, 8> kPadButtonKeys = {{
    {PadButton::Up, vk::kUp},
    {PadButton::Down, vk::kDown},
    {PadButton::Left, vk::kLeft},
    {PadButton::Right, vk::kRight},
    {PadButton::South, vk::kZ},  // A on most pads: the trap to the left
    {PadButton::East, vk::kX},   // B: the trap to the right
    {PadButton::Start, vk::kReturn},
    {PadButton::Back, vk::kEscape},
}};

// The stick points one way once pushed past half its travel along that
// axis, and lets go when back under a third: in between it keeps what it
// had, so a stick resting near the edge does not chatter. Only the axis
// pushed further counts, as on a four-way joystick.
inline constexpr float kStickPress = 0.5f;
inline constexpr float kStickRelease = 1.0f / 3.0f;

struct KeyChange {
  bool pressed;
  std::int16_t virtualKey;
  bool operator==(const KeyChange&) const = default;
};

// One pad's held keys. A key the d-pad and the stick both hold is pressed
// once and released when neither holds it any more.
class PadKeys {
 public:
  std::vector<KeyChange> ButtonSet(PadButton button, bool pressed);
  // The left stick at `x`, `y`, each from -1 to 1 (left and up negative).
  std::vector<KeyChange> StickSet(float x, float y);
  // Everything held is let go: the pad was unplugged.
  std::vector<KeyChange> AllRelease();

 private:
  static constexpr int kButtons = static_cast<int>(kPadButtonKeys.size());
  // Held by the buttons, and by the stick (arrows only).
  std::array<bool, kButtons> button_{}, stick_{};
  std::vector<KeyChange> Changes(const std::array<bool, kButtons>& heldBefore) const;
  std::array<bool, kButtons> Held() const;
};

}  // namespace vandu
