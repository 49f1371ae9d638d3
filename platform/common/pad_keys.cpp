#include "platform/common/pad_keys.h"

#include <cmath>

namespace vandu {

namespace {

int IndexOf(PadButton button) {
  return static_cast<int>(button);
}

// The direction along one axis: -1, 0 or 1, keeping `held` in the band
// between letting go and pressing.
int AxisDirection(float value, int held) {
  const float magnitude = std::fabs(value);
  const int sign = value < 0 ? -1 : 1;
  if (magnitude >= kStickPress) return sign;
  if (held == sign && magnitude >= kStickRelease) return sign;
  return 0;
}

}  // namespace

std::array<bool, PadKeys::kButtons> PadKeys::Held() const {
  std::array<bool, kButtons> held{};
  for (int i = 0; i < kButtons; ++i) held[i] = button_[i] || stick_[i];
  return held;
}

std::vector<KeyChange> PadKeys::Changes(const std::array<bool, kButtons>& heldBefore) const {
  const std::array<bool, kButtons> now = Held();
  std::vector<KeyChange> changes;
  // Releases first: a stick swung from up to left lets go of Up, then presses Left.
  for (int i = 0; i < kButtons; ++i) {
    if (heldBefore[i] && !now[i]) changes.push_back({false, kPadButtonKeys[i].virtualKey});
  }
  for (int i = 0; i < kButtons; ++i) {
    if (!heldBefore[i] && now[i]) changes.push_back({true, kPadButtonKeys[i].virtualKey});
  }
  return changes;
}

std::vector<KeyChange> PadKeys::ButtonSet(PadButton button, bool pressed) {
  const std::array<bool, kButtons> before = Held();
  button_[IndexOf(button)] = pressed;
  return Changes(before);
}

std::vector<KeyChange> PadKeys::StickSet(float x, float y) {
  const std::array<bool, kButtons> before = Held();
  const int heldX = stick_[IndexOf(PadButton::Left)] ? -1 : stick_[IndexOf(PadButton::Right)];
  const int heldY = stick_[IndexOf(PadButton::Up)] ? -1 : stick_[IndexOf(PadButton::Down)];
  int dx = AxisDirection(x, heldX), dy = AxisDirection(y, heldY);
  // Four ways: the axis pushed further wins; a held axis keeps a tie.
  if (dx != 0 && dy != 0) {
    const bool xWins = std::fabs(x) != std::fabs(y) ? std::fabs(x) > std::fabs(y) : heldX != 0;
    (xWins ? dy : dx) = 0;
  }
  stick_ = {};
  if (dx != 0) stick_[IndexOf(dx < 0 ? PadButton::Left : PadButton::Right)] = true;
  if (dy != 0) stick_[IndexOf(dy < 0 ? PadButton::Up : PadButton::Down)] = true;
  return Changes(before);
}

std::vector<KeyChange> PadKeys::AllRelease() {
  const std::array<bool, kButtons> before = Held();
  button_ = {};
  stick_ = {};
  return Changes(before);
}

}  // namespace vandu
