// A gamepad in the browser's standard mapping, read once a frame, as the
// keys of platform/common/pad_keys.h: what changed since the last reading
// becomes presses and releases, exactly as on the desktop.
#pragma once

#include <array>
#include <vector>

#include "platform/common/pad_keys.h"

namespace vandu {

// The buttons of the standard mapping that the game uses, by their index
// there: A, B, Back, Start and the d-pad (0, 1, 8, 9, 12-15).
inline constexpr int kStandardButtons = 17;

class StandardPad {
 public:
  // One reading: each button pressed or not, the left stick's axes (0, 1;
  // -1 to 1, left and up negative); fewer buttons or axes than the
  // mapping's count as released and centred.
  std::vector<KeyChange> Read(const std::array<bool, kStandardButtons>& buttons, float x, float y);
  // The pad went away: what it held is let go.
  std::vector<KeyChange> AllRelease() { return keys_.AllRelease(); }

 private:
  PadKeys keys_;
  std::array<bool, kStandardButtons> buttons_{};
};

}  // namespace vandu
