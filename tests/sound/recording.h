// What a recording of the game's sound is checked for: where its notes
// begin, and whether it ever drops out while a note sounds. Works on one
// channel of 48 kHz float samples, as the server's monitor gives them.
#pragma once

#include <cstdint>
#include <vector>

namespace vandu {

inline constexpr double kRecordRate = 48000;

// The frames where the notes of a tune begin, given how far apart they
// were sent (`startsMs`, the first 0). The first is where the sound first
// rises out of silence after `from`; each later one is looked for within
// 5 ms of its place: where the sound stops following the prediction that
// the 20 ms before it give (linear prediction), as a new attack does even
// when it cuts into a note of the same key. -1 where none was found.
std::vector<std::int64_t> TuneOnsetsFind(const std::vector<float>& samples, std::int64_t from,
                                         const std::vector<double>& startsMs);

struct Dropouts {
  std::int64_t zeroRuns = 0;         // runs of 16 or more exact zeros inside a sounding stretch
  std::int64_t discontinuities = 0;  // steps far steeper than the sound around them
  std::int64_t firstAt = -1;         // frame of the first fault of either kind
};
// Looks for dropouts from `from` to the last frame louder than -60 dBFS.
Dropouts DropoutsFind(const std::vector<float>& samples, std::int64_t from);

// The loudest sample from `from` on (absolute value).
float PeakFrom(const std::vector<float>& samples, std::int64_t from);

}  // namespace vandu
