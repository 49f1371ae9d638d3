// What a recording of the game's sound is checked for: whether its notes
// stand where they were sent, and whether it ever drops out while a note
// sounds. Works on one channel of 48 kHz float samples, as the server's
// monitor gives them.
#pragma once

#include <cstdint>
#include <vector>

namespace vandu {

inline constexpr double kRecordRate = 48000;

// How far each note of a tune stands from where the synthesizer's own
// offline render of the same tune (`ideal`) puts it, in frames, the first
// note's distance taken off. Each note is found where the first 20 ms after
// its place in the render match the recording best, within 6 ms either side
// of where the first note's match puts it; the render's place of note k is
// `idealStarts[k]`. The recording's tune is the first sound louder than
// -60 dBFS from `from` on. Empty when there is no such sound.
std::vector<double> NoteShifts(const std::vector<float>& recording, std::int64_t from,
                               const std::vector<float>& ideal,
                               const std::vector<std::int64_t>& idealStarts,
                               std::int64_t* firstSound = nullptr);

// The first frame from `from` on louder than -60 dBFS; -1 when none is.
std::int64_t FirstSound(const std::vector<float>& samples, std::int64_t from);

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
