// The MIDI output operations the tune player needs, declared once for every
// backend. The game talks to a MIDI output only through this interface; the
// in-memory device of vandu-sim and the tests, the desktop's synthesizer
// (platform/synth), the page's (platform/web/web_midi.h) and Windows' MIDI
// mapper (platform/win32/winmm_midi.h) implement it.
#pragma once

#include <cstdint>

namespace vandu {

using MidiHandle = std::uintptr_t;
using MidiResult = std::uint32_t;

inline constexpr MidiResult kMidiNoError = 0;
// Error code a backend returns when it cannot open the output.
inline constexpr MidiResult kMidiErrorAllocated = 4;
// Device identifier of the system's default MIDI output (the mapper).
inline constexpr std::uint32_t kMidiMapper = 0xFFFFFFFFu;
// Open flag: notifications go to the window whose handle is the callback.
inline constexpr std::uint32_t kCallbackWindow = 0x10000u;
// Size of the buffer the player hands to midiOutGetErrorTextA.
inline constexpr std::uint32_t kMidiErrorTextSize = 256;

class MidiApi {
 public:
  virtual ~MidiApi() = default;

  // Number of MIDI output devices present.
  virtual std::uint32_t midiOutGetNumDevs() = 0;
  // Opens device `deviceId`; on success writes the handle and returns 0.
  virtual MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId,
                                 std::uintptr_t callback, std::uintptr_t instance,
                                 std::uint32_t flags) = 0;
  // Writes the NUL-terminated text for `error` into `text` (at most `size` chars).
  virtual MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) = 0;
  // Sends one packed message: status in the low byte, then data 1, data 2.
  virtual MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) = 0;
  // Turns every sounding note off.
  virtual MidiResult midiOutReset(MidiHandle handle) = 0;
  // Releases the output.
  virtual MidiResult midiOutClose(MidiHandle handle) = 0;
};

}  // namespace vandu
