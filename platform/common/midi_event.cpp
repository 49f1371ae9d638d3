#include "platform/common/midi_event.h"

namespace vandu {

std::optional<MidiEvent> MidiEventUnpack(std::uint32_t packed, std::uint8_t& runningStatus) {
  const auto byte = [packed](int i) { return static_cast<std::uint8_t>(packed >> (8 * i) & 0x7F); };
  const auto first = static_cast<std::uint8_t>(packed & 0xFF);
  MidiEvent event;
  if (first & 0x80) {
    if (first >= 0xF0) {
      // System common messages end running status; real-time ones leave it.
      // Of all system messages only a reset means something to the synth.
      if (first < 0xF8) runningStatus = 0;
      if (first != kMidiSystemReset) return std::nullopt;
      event.status = first;
      return event;
    }
    runningStatus = first;
    event.status = first;
    event.data1 = byte(1);
    event.data2 = byte(2);
  } else {
    if (runningStatus == 0) return std::nullopt;
    event.status = runningStatus;
    event.data1 = first;
    event.data2 = byte(1);
  }
  return event;
}

}  // namespace vandu
