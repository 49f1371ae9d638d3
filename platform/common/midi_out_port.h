// What every built-in MIDI output does alike, whatever makes its sound: one
// output (the mapper, also as device 0), open once at a time, running
// status, the keys sounding (a reset sends their note-offs, so each key's
// release rings out rather than being cut), and the error texts. A backend
// says whether it is there, why not, and takes each message as it is sent.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "midiapi/midiapi.h"
#include "platform/common/midi_event.h"

namespace vandu {

// Open error: the device has no synthesizer or no audio output to play on.
inline constexpr MidiResult kMidiOutErrorUnavailable = 6;
inline constexpr MidiResult kMidiOutErrorBadDevice = 2;
inline constexpr MidiResult kMidiOutErrorBadHandle = 5;

class MidiOutPort : public MidiApi {
 public:
  // Whether the output is there; when not, `UnavailableText` says why.
  virtual bool Available() const = 0;

  std::uint32_t midiOutGetNumDevs() final { return Ready() ? 1 : 0; }
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) final;
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) final;
  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) final;
  MidiResult midiOutReset(MidiHandle handle) final;
  MidiResult midiOutClose(MidiHandle handle) final;

 protected:
  virtual std::string UnavailableText() const = 0;
  // Called as a tune asks for the output (its count, its open): a backend
  // that opens what it plays through only when needed opens it here. False
  // when the output is not there.
  virtual bool Ready() { return Available(); }
  bool HandleOpen() const { return open_; }
  // A tune has opened the output: the messages that follow are its own.
  virtual void TuneOpened() {}
  // The tune has closed it again.
  virtual void TuneClosed() {}
  // One message, unpacked, as it is sent; the backend stamps it.
  virtual void Deliver(MidiEvent event) = 0;

 private:
  void Send(const MidiEvent& event);

  bool open_ = false;
  std::uint8_t runningStatus_ = 0;
  std::array<std::bitset<128>, 16> sounding_{};  // keys on, per channel
};

}  // namespace vandu
