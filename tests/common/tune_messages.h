// What every MIDI output must be sent for one of the game's tunes, the
// snake's entry: the note-on and note-off of each note, on the beat.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "midiapi/fumen.h"

namespace vandu {

inline constexpr std::string_view kEntryTune = "E16 U16 E16 G04 ";

// (sent at, in ns from the first message; the packed message)
inline std::vector<std::pair<std::int64_t, std::uint32_t>> EntryTuneMessages() {
  const auto on = [](int key) { return MidiMessagePack(0x90, key, 121); };
  const auto off = [](int key) { return MidiMessagePack(0x80, key, 16); };
  constexpr std::int64_t kMs = 1'000'000;
  return {
      {0, on(72)},         {125 * kMs, off(72)}, {125 * kMs, on(76)}, {250 * kMs, off(76)},
      {250 * kMs, on(72)}, {375 * kMs, off(72)}, {375 * kMs, on(84)}, {875 * kMs, off(84)},
  };
}

}  // namespace vandu
