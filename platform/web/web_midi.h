// The game's MIDI output in the browser: the page's General MIDI synthesizer
// (FluidSynth compiled to WebAssembly, in an AudioWorklet). Each message is
// stamped by the page when it is sent and sounds one constant latency later
// at its sample, as on the desktop. When the synthesizer or its soundfont
// could not be loaded there is no device and the game plays silently.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "midiapi/midiapi.h"

namespace vandu {

class WebMidi final : public MidiApi {
 public:
  WebMidi();

  std::uint32_t midiOutGetNumDevs() override;
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) override;
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) override;
  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) override;
  MidiResult midiOutReset(MidiHandle handle) override;
  MidiResult midiOutClose(MidiHandle handle) override;

 private:
  bool open_ = false;
  std::uint8_t runningStatus_ = 0;
  std::array<std::bitset<128>, 16> sounding_{};  // keys on, per channel
};

}  // namespace vandu
