// The desktop's wrapper around the MIDI output it plays through.
#pragma once

#include <functional>

#include "midiapi/midi_forwarder.h"

namespace vandu {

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
