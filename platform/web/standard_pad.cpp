#include "platform/web/standard_pad.h"

#include <optional>

namespace vandu {

namespace {

// What each button of the standard mapping is to the game, by its index.
constexpr std::optional<PadButton> kNone;
constexpr std::array<std::optional<PadButton>, kStandardButtons> kButtonAt = {
    PadButton::South,  // 0: A
    PadButton::East,   // 1: B
    kNone,             // 2: X
    kNone,             // 3: Y
    kNone,             // 4: left bumper
    kNone,             // 5: right bumper
    kNone,             // 6: left trigger
    kNone,             // 7: right trigger
    PadButton::Back,   // 8: Back (Select)
    PadButton::Start,  // 9: Start
    kNone,             // 10: left stick pressed
    kNone,             // 11: right stick pressed
    PadButton::Up,     // 12: d-pad up
    PadButton::Down,   // 13: d-pad down
    PadButton::Left,   // 14: d-pad left
    PadButton::Right,  // 15: d-pad right
    kNone,             // 16: Home
};

}  // namespace

std::vector<KeyChange> StandardPad::Read(const std::array<bool, kStandardButtons>& buttons, float x,
                                         float y) {
  std::vector<KeyChange> changes;
  for (int i = 0; i < kStandardButtons; ++i) {
    if (buttons[i] == buttons_[i]) continue;
    buttons_[i] = buttons[i];
    if (const std::optional<PadButton> button = kButtonAt[i]) {
      for (const KeyChange& change : keys_.ButtonSet(*button, buttons[i]))
        changes.push_back(change);
    }
  }
  for (const KeyChange& change : keys_.StickSet(x, y)) changes.push_back(change);
  return changes;
}

}  // namespace vandu
