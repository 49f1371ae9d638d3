// Loudness of the built-in General MIDI synthesizer's output, the same on
// every platform so a tune peaks at the same level everywhere (docs/sound.md),
// and when its output has died away, so every platform rests its audio alike.
#pragma once

#include <cstdint>

namespace vandu {

inline constexpr double kSynthGain = 1.5;
// Below this peak a block counts as silent: under half of a 16-bit step.
inline constexpr float kSynthSilentPeak = 1.0f / 65536;
// Silent this long with no voice left, the stream has died away.
inline constexpr std::int64_t kSynthDiedAwayNs = 100'000'000;

}  // namespace vandu
