// The game's MIDI output in the browser: the page's General MIDI synthesizer
// (FluidSynth compiled to WebAssembly, in an AudioWorklet). Each message is
// stamped by the page when it is sent and sounds one constant latency later
// at its sample, as on the desktop. When the synthesizer or its soundfont
// could not be loaded there is no device and the game plays silently.
#pragma once

#include "platform/common/midi_out_port.h"
#include "platform/common/sleep_chain.h"

namespace vandu {

class WebMidi final : public MidiOutPort {
 public:
  // `waits` is the game's timeline of note lengths (the platform's).
  explicit WebMidi(SleepChain& waits);

  bool Available() const override;

 private:
  std::string UnavailableText() const override;
  // Resumes the page's audio, suspended once the last tune died away.
  bool Ready() override;
  void Deliver(MidiEvent event) override;

  SleepChain& waits_;
};

}  // namespace vandu
