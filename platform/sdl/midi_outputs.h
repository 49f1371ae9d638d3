// The MIDI outputs the desktop can play through.
#pragma once

#include <cstdint>
#include <functional>

#include "midiapi/midi_forwarder.h"

namespace vandu {

// A machine without MIDI output: every tune reports "No MIDI Device" at once.
class NoMidiDevice final : public MidiApi {
 public:
  std::uint32_t midiOutGetNumDevs() override { return 0; }
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) override;
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) override;
  MidiResult midiOutShortMsg(MidiHandle, std::uint32_t) override { return kMidiNoError; }
  MidiResult midiOutReset(MidiHandle) override { return kMidiNoError; }
  MidiResult midiOutClose(MidiHandle) override { return kMidiNoError; }
  void Sleep(std::uint32_t ms) override;
};

// Passes every call to `output`, except the note waits: those go to `sleep`,
// which the desktop makes end the program at once when the window is closed.
class SleepRedirectedMidi final : public MidiForwarder {
 public:
  SleepRedirectedMidi(MidiApi& output, std::function<void(std::uint32_t ms)> sleep)
      : MidiForwarder(output), sleep_(std::move(sleep)) {}

  void Sleep(std::uint32_t ms) override { sleep_(ms); }

 private:
  std::function<void(std::uint32_t)> sleep_;
};

}  // namespace vandu
