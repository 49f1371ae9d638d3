/*
 * A MIDI output that makes no sound: opening it fails with an error code whose text names the
 * reason, while its Sleep still waits the full time.
 */
#include "platform/sdl/midi_outputs.h"

#include <cstdio>

#include "platform/precise_clock.h"

namespace vandu {

MidiResult NoMidiDevice::midiOutOpen(MidiHandle* /*handle*/, std::uint32_t /*deviceId*/,
                                     std::uintptr_t /*callback*/, std::uintptr_t /*instance*/,
                                     std::uint32_t /*flags*/) {
  return kMidiErrorAllocated;
}

MidiResult NoMidiDevice::midiOutGetErrorTextA(MidiResult /*error*/, char* text,
                                              std::uint32_t size) {
  // With size 0 nothing is written; otherwise snprintf cuts the text to fit, terminator included.
  if (size > 0) std::snprintf(text, size, "%s", "no MIDI output on this machine");
  return kMidiNoError;
}

void NoMidiDevice::Sleep(std::uint32_t ms) {
  SleepUntilNs(MonotonicNowNs() + static_cast<std::int64_t>(ms) * 1'000'000);
}

}  // namespace vandu
