#include "platform/web/web_midi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/common/midi_event.h"
#include "platform/common/synth_gain.h"
#include "platform/web/page_bridge.h"

namespace vandu {

namespace {

constexpr MidiHandle kWebHandle = 1;
constexpr MidiResult kErrorUnavailable = 6;
constexpr MidiResult kErrorBadDevice = 2;
constexpr MidiResult kErrorBadHandle = 5;

void TextCopy(std::string_view from, char* text, std::uint32_t size) {
  if (size == 0) return;
  const std::size_t n = std::min<std::size_t>(from.size(), size - 1);
  std::memcpy(text, from.data(), n);
  text[n] = '\0';
}

}  // namespace

WebMidi::WebMidi(const SleepChain& waits) : waits_(waits) {
  page::SynthGainSet(kSynthGain);
}

void WebMidi::Send(int status, int data1, int data2) {
  const double nowMs = page::NowMs();
  const std::int64_t moment = waits_.MomentOf(static_cast<std::int64_t>(std::llround(nowMs * 1e6)));
  page::SynthSend(status, data1, data2, static_cast<double>(moment) / 1e6);
}

std::uint32_t WebMidi::midiOutGetNumDevs() {
  return page::SynthReady() ? 1 : 0;
}

MidiResult WebMidi::midiOutOpen(MidiHandle* handle, std::uint32_t deviceId,
                                std::uintptr_t /*callback*/, std::uintptr_t /*instance*/,
                                std::uint32_t /*flags*/) {
  if (!page::SynthReady()) return kErrorUnavailable;
  if (deviceId != kMidiMapper && deviceId != 0) return kErrorBadDevice;
  if (open_) return kMidiErrorAllocated;
  open_ = true;
  *handle = kWebHandle;
  return kMidiNoError;
}

MidiResult WebMidi::midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) {
  switch (error) {
    case kErrorUnavailable:
      TextCopy("the page's synthesizer could not be loaded", text, size);
      break;
    case kErrorBadDevice:
      TextCopy("the synthesizer has one output, the mapper", text, size);
      break;
    case kMidiErrorAllocated:
      TextCopy("the synthesizer is already open", text, size);
      break;
    case kErrorBadHandle:
      TextCopy("the handle is not an open synthesizer", text, size);
      break;
    default:
      TextCopy("unknown error", text, size);
  }
  return kMidiNoError;
}

MidiResult WebMidi::midiOutShortMsg(MidiHandle handle, std::uint32_t message) {
  if (!open_ || handle != kWebHandle) return kErrorBadHandle;
  const std::optional<MidiEvent> event = MidiEventUnpack(message, runningStatus_);
  if (!event) return kMidiNoError;
  if (event->status == kMidiSystemReset) {
    for (auto& keys : sounding_) keys.reset();
  }
  auto& keys = sounding_[event->Channel()];
  const bool on = event->Kind() == kMidiNoteOn && event->data2 > 0;
  if (on) keys.set(event->data1);
  if (event->Kind() == kMidiNoteOff || (event->Kind() == kMidiNoteOn && !on)) {
    keys.reset(event->data1);
  }
  Send(event->status, event->data1, event->data2);
  return kMidiNoError;
}

MidiResult WebMidi::midiOutReset(MidiHandle handle) {
  if (!open_ || handle != kWebHandle) return kErrorBadHandle;
  // Note-offs, not a cut: each key's release rings out, as on the desktop.
  for (int channel = 0; channel < static_cast<int>(sounding_.size()); ++channel) {
    for (int key = 0; key < 128; ++key) {
      if (sounding_[channel].test(key)) Send(kMidiNoteOff | channel, key, 0);
    }
    sounding_[channel].reset();
  }
  return kMidiNoError;
}

MidiResult WebMidi::midiOutClose(MidiHandle handle) {
  if (!open_ || handle != kWebHandle) return kErrorBadHandle;
  open_ = false;
  runningStatus_ = 0;
  return kMidiNoError;
}

}  // namespace vandu
