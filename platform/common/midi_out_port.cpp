/*
 * Keeps the state of one output between a tune's calls and turns packed messages into events for
 * the backend. After a successful open, short messages are unpacked against the running status and
 * go through Send, which records which keys sound before delivering. Reset reads that record to
 * release exactly those keys, so it has to come before close, after which the handle is refused.
 */
#include "platform/common/midi_out_port.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vandu {

namespace {

constexpr MidiHandle kPortHandle = 1;

void TextCopy(std::string_view from, char* text, std::uint32_t size) {
  // With no room even for the NUL nothing is written; size - 1 would also wrap round to a huge
  // count.
  if (size == 0) return;
  const std::size_t n = std::min<std::size_t>(from.size(), size - 1);
  std::memcpy(text, from.data(), n);
  text[n] = '\0';
}

}  // namespace

MidiResult MidiOutPort::midiOutOpen(MidiHandle* handle, std::uint32_t deviceId,
                                    std::uintptr_t /*callback*/, std::uintptr_t /*instance*/,
                                    std::uint32_t /*flags*/) {
  if (!Ready()) return kMidiOutErrorUnavailable;
  if (deviceId != kMidiMapper && deviceId != 0) return kMidiOutErrorBadDevice;
  if (open_) return kMidiErrorAllocated;
  open_ = true;
  *handle = kPortHandle;
  // Called after open_ is set, so a backend's hook already sees HandleOpen() as true.
  TuneOpened();
  return kMidiNoError;
}

MidiResult MidiOutPort::midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) {
  switch (error) {
    case kMidiOutErrorUnavailable:
      TextCopy(Available() ? "the synthesizer is not available" : UnavailableText(), text, size);
      break;
    case kMidiOutErrorBadDevice:
      TextCopy("the synthesizer has one output, the mapper", text, size);
      break;
    case kMidiErrorAllocated:
      TextCopy("the synthesizer is already open", text, size);
      break;
    case kMidiOutErrorBadHandle:
      TextCopy("the handle is not an open synthesizer", text, size);
      break;
    default:
      TextCopy("unknown error", text, size);
  }
  return kMidiNoError;
}

void MidiOutPort::Send(const MidiEvent& event) {
  if (event.status == kMidiSystemReset) {
    // The status 0xFF has kind 0xF0, so neither note test below matches and the event is just
    // delivered.
    for (auto& channelKeys : sounding_) channelKeys.reset();
  }
  auto& keys = sounding_[event.Channel()];
  if (event.Kind() == kMidiNoteOn && event.data2 > 0) keys.set(event.data1);
  if (event.Kind() == kMidiNoteOff || (event.Kind() == kMidiNoteOn && event.data2 == 0)) {
    keys.reset(event.data1);
  }
  Deliver(event);
}

MidiResult MidiOutPort::midiOutShortMsg(MidiHandle handle, std::uint32_t message) {
  if (!open_ || handle != kPortHandle) return kMidiOutErrorBadHandle;
  if (const std::optional<MidiEvent> event = MidiEventUnpack(message, runningStatus_)) {
    Send(*event);
  }
  return kMidiNoError;
}

MidiResult MidiOutPort::midiOutReset(MidiHandle handle) {
  if (!open_ || handle != kPortHandle) return kMidiOutErrorBadHandle;
  for (int channel = 0; channel < static_cast<int>(sounding_.size()); ++channel) {
    for (int key = 0; key < 128; ++key) {
      if (!sounding_[channel].test(key)) continue;
      // Channel 3 gives status 0x83. Going through Send both clears the key's bit and delivers the
      // note-off.
      Send(MidiEvent{0, static_cast<std::uint8_t>(kMidiNoteOff | channel),
                     static_cast<std::uint8_t>(key), 0});
    }
  }
  return kMidiNoError;
}

MidiResult MidiOutPort::midiOutClose(MidiHandle handle) {
  if (!open_ || handle != kPortHandle) return kMidiOutErrorBadHandle;
  open_ = false;
  // The next tune must send a status of its own; its data can't continue this tune's last message.
  runningStatus_ = 0;
  TuneClosed();
  return kMidiNoError;
}

}  // namespace vandu
