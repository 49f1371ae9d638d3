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
#include "platform/common/sleep_chain.h"

namespace vandu {

class WebMidi final : public MidiApi {
 public:
  // `waits` is the game's timeline of note lengths (the platform's).
  explicit WebMidi(const SleepChain& waits);

  std::uint32_t midiOutGetNumDevs() override;
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) override;
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) override;
  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) override;
  MidiResult midiOutReset(MidiHandle handle) override;
  MidiResult midiOutClose(MidiHandle handle) override;

 private:
  void Send(int status, int data1, int data2);

  const SleepChain& waits_;
  bool open_ = false;
  std::uint8_t runningStatus_ = 0;
  std::array<std::bitset<128>, 16> sounding_{};  // keys on, per channel
};

}  // namespace vandu
