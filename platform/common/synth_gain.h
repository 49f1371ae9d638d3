// Loudness of the built-in General MIDI synthesizer's output, the same on
// every platform so a tune peaks at the same level everywhere (docs/sound.md).
#pragma once

namespace vandu {

inline constexpr double kSynthGain = 1.5;

}  // namespace vandu
