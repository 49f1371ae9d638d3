// One short MIDI message, unpacked from the 32-bit value the tune player
// hands over and stamped with the moment it was sent.
#pragma once

#include <cstdint>
#include <optional>

namespace vandu {

struct MidiEvent {
  std::int64_t sentNs = 0;  // monotonic clock when the message was sent
  std::uint8_t status = 0;  // with the channel in the low nibble
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;

  int Kind() const { return status & 0xF0; }
  int Channel() const { return status & 0x0F; }
};

inline constexpr int kMidiNoteOff = 0x80;
inline constexpr int kMidiNoteOn = 0x90;
inline constexpr int kMidiKeyPressure = 0xA0;
inline constexpr int kMidiControlChange = 0xB0;
inline constexpr int kMidiProgramChange = 0xC0;
inline constexpr int kMidiChannelPressure = 0xD0;
inline constexpr int kMidiPitchBend = 0xE0;
inline constexpr int kMidiSystem = 0xF0;
inline constexpr int kMidiSystemReset = 0xFF;

// Unpacks a packed message: status in the low byte, then data 1 and data 2.
// A low byte without its top bit continues the previous channel message
// (running status), taking the bytes from there on as its data. A system
// reset (0xFF) comes through; other system messages give nothing, and the
// system common ones (0xF0 to 0xF7) end running status, as in a MIDI byte
// stream. Data without a status to run on gives nothing. `runningStatus`
// keeps the last channel status between calls.
std::optional<MidiEvent> MidiEventUnpack(std::uint32_t packed, std::uint8_t& runningStatus);

}  // namespace vandu
