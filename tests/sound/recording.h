// What a recording of the game's sound is checked for: whether its notes
// stand where they were sent, and whether it ever drops out while a note
// sounds. Works on one channel of 48 kHz float samples, as the server's
// monitor gives them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/synth/offline_synth.h"

namespace vandu {

inline constexpr double kRecordRate = 48000;
// One block of the synthesizer: the least a moved note can be seen off by.
inline constexpr double kBlockMs = kSynthBlockFrames * 1000 / kRecordRate;

// One moment of a tune: the messages the game sends at once (a note's
// note-off and the next note's note-on), `frame` frames after the first.
struct TuneMoment {
  double frame = 0;
  std::vector<std::uint32_t> messages;
};
// The moments of the messages an offline render sent, in order.
std::vector<TuneMoment> TuneMomentsOf(const std::vector<SentMessage>& sent);

// Where one note of a tune began in a recording.
struct NoteOnset {
  // Whether a render with the note at `frame` (and the notes before it
  // where they were found) explains the sound around it: it leaves at most
  // 2 % of its energy, and a fifth of what the note one block off leaves.
  // When not (a dropout, a sound the synthesizer did not make), the figures
  // below are the best guess, not a measurement.
  bool found = false;
  std::int64_t frame = -1;  // the recording's frame where the note began
  // The note's distance from its place relative to the tune's first note.
  // FluidSynth starts each note on its 64-frame block, so a note placed
  // where it was sent stands less than one block (1.33 ms) either side; one
  // a block or more off was moved (by more than its error less a block).
  double errorMs = 0;
  // Where the note-offs sent with the note were applied, in blocks after
  // the note itself (0: together, as they were sent).
  int noteOffBlocks = 0;
  double mismatch = 0;  // the energy the render leaves, against the sound's
};

// Finds each note-on of `moments` in a recording made of the synthesizer's
// blocks: the first from the first sound louder than -60 dBFS after `from`,
// each later one where a render of the tune up to it, with its messages
// moved by whole blocks (up to 4 early, 16 late; its note-offs apart from
// its note-ons by up to 4), matches the recording best. The render carries
// the neighbourhood the recording has, a note-off applied late included, so
// a moved note is told from a moved tail. A note no such render explains is
// looked for up to 40 blocks (53 ms) either side, each place judged on the
// stretch around it alone. One entry per moment with a note-on; empty when
// nothing sounds.
std::vector<NoteOnset> NoteOnsetsFind(const std::vector<float>& recording, std::int64_t from,
                                      const std::vector<TuneMoment>& moments,
                                      const std::filesystem::path& soundfont);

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
