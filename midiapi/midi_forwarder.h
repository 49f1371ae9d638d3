// A MIDI output that passes every call on to another one. Decorators derive
// from it and override only the calls they change.
#pragma once

#include "midiapi/midiapi.h"

namespace vandu {

class MidiForwarder : public MidiApi {
 public:
  explicit MidiForwarder(MidiApi& output) : output_(output) {}

  std::uint32_t midiOutGetNumDevs() override { return output_.midiOutGetNumDevs(); }
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) override {
    return output_.midiOutOpen(handle, deviceId, callback, instance, flags);
  }
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) override {
    return output_.midiOutGetErrorTextA(error, text, size);
  }
  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) override {
    return output_.midiOutShortMsg(handle, message);
  }
  MidiResult midiOutReset(MidiHandle handle) override { return output_.midiOutReset(handle); }
  MidiResult midiOutClose(MidiHandle handle) override { return output_.midiOutClose(handle); }

 protected:
  MidiApi& output_;
};

}  // namespace vandu
